#!/usr/bin/env python3
"""Writes what the start scene of the sample game shows and plays into data/ (run from the
repository root; the outputs are committed, so the build needs neither Python nor an encoder):
the game's title, "TARVEL" in large pixel letters with a dark outline and a drop shadow, and
the title music, a slow eight-bar tune over a soft bass, encoded as MP3."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mp3_writer import write_mp3  # noqa: E402
from pixel_font import centred_text  # noqa: E402
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
RES = os.path.join(ROOT, "r1280x800")

TITLE = "TARVEL"
TITLE_SCALE = 14
TITLE_SIZE = (540, 140)
SHADOW = 6
OUTLINE = 4


def title_picture():
    """Golden letters, lighter at the top, inside a dark outline, over a soft shadow."""
    width, height = TITLE_SIZE
    letters = centred_text(TITLE, TITLE_SCALE, width // 2 - SHADOW // 2, height // 2 - SHADOW // 2)
    shadow = centred_text(TITLE, TITLE_SCALE, width // 2 + SHADOW // 2, height // 2 + SHADOW // 2)

    def near_letters(x, y):
        return any(letters(x + dx, y + dy)
                   for dx in (-OUTLINE, 0, OUTLINE) for dy in (-OUTLINE, 0, OUTLINE))

    def pixel(x, y):
        if letters(x, y):
            t = y / height
            return (255, int(230 - 90 * t), int(90 - 60 * t), 255)
        if near_letters(x, y):
            return (60, 30, 10, 255)
        if shadow(x, y):
            return (0, 0, 0, 110)
        return (0, 0, 0, 0)

    return pixel


RATE = 22050


def note_frequency(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def title_music():
    """Eight bars of four beats: a melody note per beat over the bar's bass note, each note
    with a soft attack and a long fade, so that the loop joins without a click."""
    beat = 0.5
    bass = [-21, -24, -28, -26, -21, -28, -26, -21]
    melody = [[3, 7, 10, 7], [3, 0, -2, 0], [-5, 0, 3, 0], [-2, 2, 5, 2],
              [3, 7, 12, 10], [7, 3, 0, 3], [5, 2, -2, 2], [0, -2, -5, -9]]
    out = bytearray()
    length = int(RATE * beat)
    for bar, notes in zip(bass, melody):
        for index, note in enumerate(notes):
            for n in range(length):
                t = n / RATE
                envelope = min(1.0, n / (0.02 * RATE)) * math.exp(-2.5 * t)
                tune = math.sin(2 * math.pi * note_frequency(note) * t)
                bass_t = (index * length + n) / RATE
                bass_envelope = min(1.0, (index * length + n) / (0.05 * RATE), (4 * length - index * length - n) / (0.05 * RATE))
                low = math.sin(2 * math.pi * note_frequency(bar) * bass_t)
                sample = 0.55 * envelope * tune + 0.3 * bass_envelope * low
                out.extend(struct.pack("<h", int(32767 * 0.45 * sample)))
    return bytes(out)


def main():
    write_png(os.path.join(RES, "img", "title.png"), TITLE_SIZE[0], TITLE_SIZE[1], title_picture())
    write_mp3(os.path.join(ROOT, "sounds", "music_title.mp3"), title_music(), RATE)


main()
