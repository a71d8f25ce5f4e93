#!/usr/bin/env python3
"""Writes the head-up display's pictures into data/r1280x800/ui/ (run from the repository root;
the outputs are committed). The bars are a flat colour inside a darker frame, so that a pixel
check at a known point tells them apart; each button is a rounded tile of its own colour with
a white symbol that says what it does (play, pause, menu, give up, the keyboard and pad
guides); the game-over picture says GAME OVER in large gold letters."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel_font import centred_text  # noqa: E402
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
UI = os.path.join(ROOT, "r1280x800", "ui")

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 150)

# name: (width, height, fill, frame); colours are RGBA.
BARS = {
    "LifeBarWrap": (210, 30, (30, 30, 30, 255), (200, 200, 200, 255)),
    "LifeBar": (200, 20, (220, 30, 30, 255), (220, 30, 30, 255)),
    "LifeCountBar": (200, 10, (240, 200, 20, 255), (240, 200, 20, 255)),
    "EnergyBarWrap": (210, 30, (30, 30, 30, 255), (200, 200, 200, 255)),
    "EnergyBar": (200, 20, (30, 90, 230, 255), (30, 90, 230, 255)),
    "confbtn": (40, 8, (250, 250, 250, 255), (250, 250, 250, 255)),
    "ArtB": (64, 64, (230, 120, 40, 255), (70, 35, 10, 255)),
    "mov_l": (72, 72, (120, 120, 120, 255), (40, 40, 40, 255)),
    "mov_r": (72, 72, (130, 130, 130, 255), (40, 40, 40, 255)),
    "mov_u": (72, 72, (140, 140, 140, 255), (40, 40, 40, 255)),
    "mov_d": (72, 72, (150, 150, 150, 255), (40, 40, 40, 255)),
}


def framed(width, height, fill, frame, border=3):
    """The pixel function of a flat fill inside a frame border pixels wide."""
    def pixel(x, y):
        inside = border <= x < width - border and border <= y < height - border
        return fill if inside else frame
    return pixel


def rounded(width, height, radius, x, y):
    """Whether (x, y) lies inside a width x height rectangle with corners of the radius."""
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    return math.hypot(x - cx, y - cy) <= radius


# ---- Button symbols, each a test on (x, y) from the button's centre -------------------------

def play_symbol(x, y):
    """A triangle pointing right."""
    return -9 <= x <= 15 and abs(y) <= (15 - x) * 0.6


def pause_symbol(x, y):
    """Two upright bars."""
    return abs(y) <= 14 and (-12 <= x <= -3 or 3 <= x <= 12)


def menu_symbol(x, y):
    """Three lines, one above the other."""
    return abs(x) <= 15 and any(abs(y - line) <= 2.5 for line in (-10, 0, 10))


def give_up_symbol(x, y):
    """A white flag waved on a pole: the sign of giving up."""
    pole = -14 <= x <= -11 and -17 <= y <= 18
    wave = 3 * math.sin((x + 11) / 26.0 * 2 * math.pi)
    flag = -11 < x <= 16 and -16 + wave <= y <= -1 + wave
    return pole or flag


def keyboard_symbol(x, y):
    """A keyboard: a frame with two rows of keys and a space bar."""
    if not (abs(x) <= 19 and abs(y) <= 12):
        return False
    if abs(x) >= 17 or abs(y) >= 10:
        return True
    keys = (y in range(-7, -3) or y in range(-1, 3)) and (x + 16) % 6 < 4 and -15 <= x <= 15
    space = 5 <= y <= 7 and abs(x) <= 9
    return keys or space


def pad_symbol(x, y):
    """A game pad: a wide body with a cross on its left and two buttons on its right."""
    body = (math.hypot((x + 10) / 10.0, (y - 1) / 11.0) <= 1 or math.hypot((x - 10) / 10.0, (y - 1) / 11.0) <= 1
            or (abs(x) <= 10 and -9 <= y <= 8))
    if not body:
        return False
    cross = (abs(x + 10) <= 1.5 and abs(y) <= 5.5) or (abs(y) <= 1.5 and abs(x + 10) <= 5.5)
    buttons = math.hypot(x - 8, y - 2) <= 2.5 or math.hypot(x - 13, y + 3) <= 2.5
    return not (cross or buttons)


def symbol_button(fill, frame, symbol, size=56):
    """A rounded tile of the fill in a frame, the white symbol at its centre with a shadow
    two pixels down and right."""
    def pixel(x, y):
        if not rounded(size, size, 9, x, y):
            return CLEAR
        if symbol(x - size // 2, y - size // 2):
            return WHITE
        if not rounded(size - 6, size - 6, 6, x - 3, y - 3):
            return frame
        if symbol(x - size // 2 - 2, y - size // 2 - 2):
            return tuple(c // 2 for c in fill[:3]) + (255,)
        return fill
    return size, size, pixel


BUTTONS = {
    "pause": ((90, 90, 200, 255), (20, 20, 60, 255), pause_symbol),
    "play": ((60, 190, 90, 255), (20, 60, 30, 255), play_symbol),
    "menu": ((200, 150, 60, 255), (60, 40, 20, 255), menu_symbol),
    "seppuku": ((160, 40, 160, 255), (50, 10, 50, 255), give_up_symbol),
    "keyboard": ((60, 180, 190, 255), (20, 50, 60, 255), keyboard_symbol),
    "gamepad": ((190, 190, 60, 255), (60, 60, 20, 255), pad_symbol),
}


# ---- The game-over picture ------------------------------------------------------------------

GAME_OVER_GOLD = (250, 220, 120, 255)


def game_over():
    """480 x 160: a dark red panel with a light frame and GAME OVER in gold letters with a
    dark shadow, in the style of the menu's title."""
    width, height = 480, 160
    letters = centred_text("GAME OVER", 7, width // 2, height // 2)

    def pixel(x, y):
        if not rounded(width, height, 20, x, y):
            return CLEAR
        if letters(x, y):
            return GAME_OVER_GOLD
        if not rounded(width - 12, height - 12, 14, x - 6, y - 6):
            return (240, 240, 240, 255)
        if letters(x - 4, y - 4):
            return (50, 5, 10, 255)
        return (150, 20, 30, 235)
    return width, height, pixel


# ---- The level's exit confirm ---------------------------------------------------------------

def exit_confirm():
    """160 x 56, shown at half size beside the level's exit button: the dark green of a pressed
    button with a white check mark and OK."""
    width, height = 160, 56
    base = framed(width, height, (30, 100, 50, 255), (20, 60, 30, 255), 4)
    ok = centred_text("OK", 5, 104, height // 2)

    def tick(x, y):
        return (abs((x - 44) - (y - 38)) <= 4 and 32 <= x <= 44) or (abs((x - 44) + (y - 38)) <= 4 and 44 <= x <= 70)

    def pixel(x, y):
        return WHITE if tick(x, y) or ok(x, y) else base(x, y)
    return width, height, pixel


def main():
    pictures = {name: (width, height, framed(width, height, fill, frame))
                for name, (width, height, fill, frame) in BARS.items()}
    for name, (fill, frame, symbol) in BUTTONS.items():
        pictures[name] = symbol_button(fill, frame, symbol)
    pictures["game_over"] = game_over()
    pictures["exit_ok"] = exit_confirm()
    for name, (width, height, pixel) in pictures.items():
        write_png(os.path.join(UI, name + ".png"), width, height, pixel)


main()
