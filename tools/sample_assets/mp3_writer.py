"""The MP3 writer of the sample asset scripts: 16-bit mono samples encoded by the `lame`
encoder from Debian's packages (tools/install-deps.sh installs it)."""
import os
import subprocess
import tempfile
import wave


def write_mp3(path, pcm, rate):
    """pcm: 16-bit little-endian mono samples at rate samples a second."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "sound.wav")
        with wave.open(source, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(rate)
            out.writeframes(pcm)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "32", source, path], check=True)
