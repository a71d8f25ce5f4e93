#!/usr/bin/env python3
"""Writes the head-up display's pictures into data/r1280x800/ui/ (run from the repository root;
the outputs are committed). Each is a flat colour inside a darker frame, so that a pixel check
at a known point tells the bars and buttons apart."""
import os
import sys

from png_writer import write_png

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
UI = os.path.join(ROOT, "r1280x800", "ui")

# name: (width, height, fill, frame); colours are RGBA.
PICTURES = {
    "LifeBarWrap": (210, 30, (30, 30, 30, 255), (200, 200, 200, 255)),
    "LifeBar": (200, 20, (220, 30, 30, 255), (220, 30, 30, 255)),
    "LifeCountBar": (200, 10, (240, 200, 20, 255), (240, 200, 20, 255)),
    "EnergyBarWrap": (210, 30, (30, 30, 30, 255), (200, 200, 200, 255)),
    "EnergyBar": (200, 20, (30, 90, 230, 255), (30, 90, 230, 255)),
    "pause": (56, 56, (90, 90, 200, 255), (20, 20, 60, 255)),
    "play": (56, 56, (60, 190, 90, 255), (20, 60, 30, 255)),
    "menu": (56, 56, (200, 150, 60, 255), (60, 40, 20, 255)),
    "seppuku": (56, 56, (160, 40, 160, 255), (50, 10, 50, 255)),
    "confbtn": (40, 8, (250, 250, 250, 255), (250, 250, 250, 255)),
    "keyboard": (56, 56, (60, 180, 190, 255), (20, 50, 60, 255)),
    "gamepad": (56, 56, (190, 190, 60, 255), (60, 60, 20, 255)),
    "ArtB": (64, 64, (230, 120, 40, 255), (70, 35, 10, 255)),
    "mov_l": (72, 72, (120, 120, 120, 255), (40, 40, 40, 255)),
    "mov_r": (72, 72, (130, 130, 130, 255), (40, 40, 40, 255)),
    "mov_u": (72, 72, (140, 140, 140, 255), (40, 40, 40, 255)),
    "mov_d": (72, 72, (150, 150, 150, 255), (40, 40, 40, 255)),
    "game_over": (480, 160, (150, 20, 30, 235), (240, 240, 240, 255)),
}


def framed(width, height, fill, frame, border=3):
    """The pixel function of a flat fill inside a frame border pixels wide."""
    def pixel(x, y):
        inside = border <= x < width - border and border <= y < height - border
        return fill if inside else frame
    return pixel


def main():
    for name, (width, height, fill, frame) in PICTURES.items():
        write_png(os.path.join(UI, name + ".png"), width, height, framed(width, height, fill, frame))


main()
