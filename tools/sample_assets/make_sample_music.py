#!/usr/bin/env python3
"""Writes the sample game's two music tracks into data/sounds as MP3 files (run from the
repository root; the outputs are committed): a calm main loop of four bars and a short, faster
alarm loop that a scene plays as temporary music. Both are made here from sine tones with soft
note edges, so that they loop without clicks, and encoded by the project's MP3 writer."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mp3_writer import write_mp3  # noqa: E402

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def note_frequency(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def write_track(path, notes, note_seconds, volume):
    """notes: semitone offsets from A4 (None for a rest), each note_seconds long."""
    frames = bytearray()
    length = int(RATE * note_seconds)
    edge = int(RATE * 0.01)
    for semitones in notes:
        for n in range(length):
            if semitones is None:
                sample = 0.0
            else:
                envelope = min(1.0, n / edge, (length - n) / edge)
                t = n / RATE
                f = note_frequency(semitones)
                sample = envelope * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)) / 1.3
            frames.extend(struct.pack("<h", int(32767 * volume * sample)))
    write_mp3(path, bytes(frames), RATE)


def main():
    # C major, A minor, F major, G major arpeggios, eight notes a bar.
    bars = [[-9, -5, -2, 3], [-12, -9, -5, 0], [-16, -12, -9, -4], [-14, -10, -7, -2]]
    melody = []
    for bar in bars:
        melody += bar + bar[::-1]
    write_track(os.path.join(ROOT, "sounds", "music_main.mp3"), melody, 0.25, 0.25)
    alarm = [7, 3, 7, 3, 10, None, 10, None] * 2
    write_track(os.path.join(ROOT, "sounds", "music_alarm.mp3"), alarm, 0.125, 0.25)


main()
