#!/usr/bin/env python3
"""Writes the game's interface and hero sounds into data/sounds/ as MP3 files (run from the
repository root; the outputs are committed, so the build needs neither Python nor an encoder).
Each sound is a short tone or chirp synthesised here and encoded by the `lame` encoder from
Debian's packages (tools/install-deps.sh installs it)."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mp3_writer import write_mp3  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
RATE = 22050

# name: (start frequency, end frequency, seconds, volume); a falling or rising chirp when the
# two frequencies differ, a noise burst below a start frequency of 100.
SOUNDS = {
    "uibtn_dn": (660, 660, 0.06, 0.4),
    "uibtn_up": (990, 990, 0.06, 0.4),
    "uibtn_cl": (440, 330, 0.10, 0.4),
    "btn": (1200, 1200, 0.05, 0.4),
    "btnconfrot": (300, 900, 0.40, 0.4),
    "btnconfrotbk": (900, 300, 0.30, 0.4),
    "chest": (520, 780, 0.20, 0.4),
    "no": (220, 180, 0.25, 0.4),
    "noenergy": (160, 120, 0.30, 0.4),
    "shield": (400, 1600, 0.35, 0.3),
    "misfire": (90, 90, 0.15, 0.4),
    "gg_boom_1": (60, 40, 0.30, 0.5),
    "gg_boom_2": (70, 45, 0.30, 0.5),
    "gg_boom_3": (80, 50, 0.30, 0.5),
    "footsteps_run_01": (95, 95, 0.08, 0.3),
}


def samples(start, end, seconds, volume):
    """16-bit mono samples of a chirp from start to end Hz with a short fade at both ends, or
    of a noise burst for start frequencies below 100 Hz."""
    count = int(RATE * seconds)
    fade = max(1, int(RATE * 0.005))
    seed = 12345
    phase = 0.0
    out = bytearray()
    for n in range(count):
        envelope = min(1.0, n / fade, (count - 1 - n) / fade)
        if start < 100:
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            value = (seed / 0x3FFFFFFF - 1.0) * (1.0 - n / count)
        else:
            frequency = start + (end - start) * n / count
            phase += 2 * math.pi * frequency / RATE
            value = math.sin(phase)
        out.extend(struct.pack("<h", int(32767 * volume * envelope * value)))
    return bytes(out)


def main():
    folder = os.path.join(ROOT, "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, (start, end, seconds, volume) in SOUNDS.items():
        write_mp3(os.path.join(folder, name + ".mp3"), samples(start, end, seconds, volume), RATE)


main()
