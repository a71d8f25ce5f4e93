#!/usr/bin/env python3
"""Writes the small pictures, the skeleton page, the bitmap font, the particle list and the sounds of the sample
game into data/ (run from the repository root; the outputs are committed, so the build does
not need Python). Everything is drawn here from code: flat and shaded shapes, a 5 x 7 pixel
font and sine tones, which the project's MP3 writer encodes."""
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mp3_writer import write_mp3  # noqa: E402
from pixel_font import GLYPHS  # noqa: E402
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
RES = os.path.join(ROOT, "r1280x800")


def framed(fill, frame, width, height, border=4):
    def pixel(x, y):
        inside = border <= x < width - border and border <= y < height - border
        return fill if inside else frame
    return pixel


def disc(colour, size):
    centre = (size - 1) / 2.0

    def pixel(x, y):
        return colour if math.hypot(x - centre, y - centre) <= size / 2.0 - 0.5 else (0, 0, 0, 0)
    return pixel


SCALE = 3
CELL_W, CELL_H = 6 * SCALE, 9 * SCALE  # glyph plus one empty column and two empty rows


def power_of_two_above(size):
    """The smallest power of two that is size or more."""
    power = 1
    while power < size:
        power *= 2
    return power


def write_font():
    chars = sorted(GLYPHS)
    per_row = 16
    rows = (len(chars) + per_row - 1) // per_row
    # The sheet holds every cell, on sides that are powers of two.
    sheet_w = power_of_two_above(per_row * CELL_W)
    sheet_h = power_of_two_above(rows * CELL_H)
    cells = {}
    for index, char in enumerate(chars):
        cells[char] = ((index % per_row) * CELL_W, (index // per_row) * CELL_H)

    def pixel(x, y):
        for char, (cx, cy) in cells.items():
            if cx <= x < cx + 5 * SCALE and cy + SCALE <= y < cy + 8 * SCALE:
                row = GLYPHS[char].split()[(y - cy - SCALE) // SCALE]
                if row[(x - cx) // SCALE] == "1":
                    return (255, 255, 255, 255)
                return (0, 0, 0, 0)
        return (0, 0, 0, 0)

    write_png(os.path.join(RES, "fonts", "sample.png"), sheet_w, sheet_h, pixel)
    lines = [
        'info face="sample" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 '
        'padding=0,0,0,0 spacing=1,1' % CELL_H,
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (CELL_H, 8 * SCALE, sheet_w, sheet_h),
        'page id=0 file="sample.png"',
        "chars count=%d" % len(chars),
    ]
    for char in chars:
        x, y = cells[char]
        # The quad stops one empty column short of the cell, so that a scaled, filtered draw
        # takes in nothing of the glyph beside it on the sheet.
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
                     % (ord(char), x, y, CELL_W - 1, CELL_H, CELL_W))
    with open(os.path.join(RES, "fonts", "sample.fnt"), "w") as out:
        out.write("\n".join(lines) + "\n")


# The glyphs of the system font: the sample font's, small letters drawn as capitals, and the
# punctuation of version texts.
SYSTEM_EXTRA_GLYPHS = {
    ":": "00000 00100 00100 00000 00100 00100 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    "-": "00000 00000 00000 11111 00000 00000 00000", "$": "00100 01111 10100 01110 00101 11110 00100",
}


def write_glyph_font(name, glyphs, scale, per_row, colour, outline=0):
    """fonts/<name>.fnt and <name>.png: the glyphs drawn in one flat colour, scale pixels a
    glyph pixel, per_row cells a row, the sheet as tall as its rows. With an outline (in pixels,
    at most half the scale) each glyph is ringed in near black that wide, so that it reads on
    any background; the glyph then stands that far in from its cell's left edge."""
    cell_w, cell_h = 6 * scale, 9 * scale
    chars = sorted(glyphs)
    per_row = min(per_row, len(chars))
    sheet_w = per_row * cell_w
    rows = (len(chars) + per_row - 1) // per_row
    sheet_h = rows * cell_h
    cells = {char: ((index % per_row) * cell_w, (index // per_row) * cell_h) for index, char in enumerate(chars)}
    by_cell = {(cx // cell_w, cy // cell_h): char for char, (cx, cy) in cells.items()}
    ring = (20, 15, 30, 255)

    def on_glyph(char, gx, gy):
        """Whether (gx, gy), in pixels from the cell's top left corner, is on the glyph."""
        gx -= outline
        if 0 <= gx < 5 * scale and scale <= gy < 8 * scale:
            return glyphs[char].split()[(gy - scale) // scale][gx // scale] == "1"
        return False

    def pixel(x, y):
        char = by_cell.get((x // cell_w, y // cell_h))
        if char is None:
            return (0, 0, 0, 0)
        cx, cy = cells[char]
        if on_glyph(char, x - cx, y - cy):
            return colour
        for dy in range(-outline, outline + 1):
            for dx in range(-outline, outline + 1):
                if on_glyph(char, x - cx + dx, y - cy + dy):
                    return ring
        return (0, 0, 0, 0)

    write_png(os.path.join(RES, "fonts", name + ".png"), sheet_w, sheet_h, pixel)
    lines = [
        'info face="%s" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 '
        'padding=0,0,0,0 spacing=1,1' % (name, cell_h),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (cell_h, 8 * scale, sheet_w, sheet_h),
        'page id=0 file="%s.png"' % name,
        "chars count=%d" % len(chars),
    ]
    for char in chars:
        x, y = cells[char]
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
                     % (ord(char), x, y, cell_w - 1, cell_h, cell_w))
    with open(os.path.join(RES, "fonts", name + ".fnt"), "w") as out:
        out.write("\n".join(lines) + "\n")


def system_glyphs():
    """The sample font's glyphs, small letters drawn as capitals, and the punctuation of texts."""
    glyphs = dict(GLYPHS)
    glyphs.update(SYSTEM_EXTRA_GLYPHS)
    for letter in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        glyphs[letter.lower()] = GLYPHS[letter]
    return glyphs


def digits(extra=""):
    glyphs = system_glyphs()
    return {char: glyphs[char] for char in "0123456789" + extra}


def write_system_font():
    """fonts/sys.fnt: the font of the version label and of labels whose own font is missing."""
    write_glyph_font("sys", system_glyphs(), 2, 32, (255, 255, 255, 255))


# The head-up display's fonts, each in a colour of its own, so that a pixel check tells the
# money digits (pink), the chest and artefact counts (light blue) and the energy value (white)
# apart from each other and from the bars and chest pictures behind them. Each is ringed in
# near black and large enough to read over the sky at 1280 x 720.
def write_display_fonts():
    write_glyph_font("number_count", digits("$"), 3, 16, (255, 120, 220, 255), outline=1)
    write_glyph_font("numbers_white", digits(), 3, 16, (255, 255, 255, 255), outline=1)
    write_glyph_font("tarvel", system_glyphs(), 3, 32, (140, 220, 255, 255), outline=1)


PARTICLES = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>emitterType</key><integer>0</integer>
  <key>maxParticles</key><integer>60</integer>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>1.2</real>
  <key>particleLifespanVariance</key><real>0.3</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>30</real>
  <key>speed</key><real>80</real>
  <key>speedVariance</key><real>20</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>-60</real>
  <key>sourcePositionVariancex</key><real>6</real>
  <key>sourcePositionVariancey</key><real>0</real>
  <key>startParticleSize</key><real>12</real>
  <key>startParticleSizeVariance</key><real>4</real>
  <key>finishParticleSize</key><real>4</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0.8</real>
  <key>startColorBlue</key><real>0.2</real>
  <key>startColorAlpha</key><real>1</real>
  <key>finishColorRed</key><real>1</real>
  <key>finishColorGreen</key><real>0.2</real>
  <key>finishColorBlue</key><real>0</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>spark.png</string>
</dict>
</plist>
"""


def write_sound(path, frequency, seconds, volume=0.4, rate=22050):
    frames = bytearray()
    for n in range(int(rate * seconds)):
        frames.extend(struct.pack("<h", int(32767 * volume * math.sin(2 * math.pi * frequency * n / rate))))
    write_mp3(path, bytes(frames), rate)


def write_skeleton_page():
    """The page shared by the sample skeletons (figure and prop): 128 x 64, six 32 x 32 cells
    (the limb is 16 wide). Region names and places are those of the two ".atlas" files."""
    def soft_glow(x, y):
        d = math.hypot(x - 15.5, y - 15.5) / 16.0
        level = max(0.0, 1.0 - d)
        return (255, 230, 150, int(255 * level * level))

    cells = [
        (0, 0, disc((240, 200, 150, 255), 32)),                      # head
        (32, 0, disc((80, 140, 240, 255), 32)),                      # head_blue
        (64, 0, framed((150, 150, 160, 255), (60, 60, 70, 255), 16, 32, 2)),  # limb
        (80, 0, soft_glow),                                          # glow
        (0, 32, framed((60, 170, 90, 255), (30, 90, 50, 255), 32, 32, 3)),   # body
        (32, 32, framed((160, 110, 60, 255), (90, 60, 30, 255), 32, 32, 4)),  # crate
    ]

    def pixel(x, y):
        for cx, cy, draw in cells:
            width = 16 if draw is cells[2][2] else 32
            if cx <= x < cx + width and cy <= y < cy + 32:
                return draw(x - cx, y - cy)
        return (0, 0, 0, 0)

    write_png(os.path.join(RES, "armatures", "skeletons.png"), 128, 64, pixel)


# The stick skeletons, named by the height of their hip bone above the node's point; both draw
# the same 32 x 64 little person, whose feet are the bottom of its picture, 32 under the hip.
# "stick" stands with its feet 6 under its node's point: on the ground line where a place
# without a body stands, or on the post the turret stands on. "guard" draws it 14 points lower,
# with its feet at the bottom of a character's 40-point-tall body box around the node's point.
STICK_SKELETONS = {"stick": 26, "guard": 12}
STICK_ATLAS = """
stick.png
size: 32,64
format: RGBA8888
filter: Nearest,Nearest
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 32, 64
  orig: 32, 64
  offset: 0, 0
  index: -1
"""


def person_block(x, y):
    """The little person, 16 x 32 blocks: head, red shirt, arms and blue legs."""
    if math.hypot(x - 7.5, y - 5.5) <= 5:
        return (240, 200, 150, 255)
    if 11 <= y < 22 and 3 <= x < 13:
        return (200, 70, 50, 255)
    if 12 <= y < 20 and (x in (1, 2) or x in (13, 14)):
        return (240, 200, 150, 255)
    if 22 <= y < 32 and (4 <= x < 7 or 9 <= x < 12):
        return (50, 60, 110, 255)
    return (0, 0, 0, 0)


def write_stick_figure():
    """The page of the stick skeletons: one 32 x 64 little person (head, shirt, arms and legs)
    drawn in 2 x 2 blocks, one texel to a point of its 32 x 64 body attachment; and the
    skeletons that show it, each with its atlas of the page."""
    def person(x, y):
        return person_block(x // 2, y // 2)

    write_png(os.path.join(RES, "armatures", "stick.png"), 32, 64, person)
    for name, hip in STICK_SKELETONS.items():
        skeleton = {
            "skeleton": {"spine": "3.8.99"},
            "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": hip}],
            "slots": [{"name": "body", "bone": "hip", "attachment": "body"}],
            "skins": [{"name": "default", "attachments": {"body": {"body": {"width": 32, "height": 64}}}}],
            "animations": {
                "idle": {"bones": {"hip": {"translate": [{}, {"time": 0.5, "y": 2}]}}},
                "walk": {"bones": {"hip": {"rotate": [{}, {"time": 0.25, "angle": 10}]}}},
            },
        }
        with open(os.path.join(RES, "armatures", name + ".json"), "w") as out:
            json.dump(skeleton, out, indent=1)
            out.write("\n")
        with open(os.path.join(RES, "armatures", name + ".atlas"), "w") as out:
            out.write(STICK_ATLAS)


def write_movie_pictures():
    """The page of the two movie skeletons (128 x 64: a 64 x 64 panel, a 32 x 64 arm and a
    32 x 32 star, as their ".atlas" files place them), and the two pictures of the movie's skip
    button: "menu/exit.png" (a green check mark, the confirm) and "img/ui/skip.png" (two arrow
    heads). The panel is the movie's little scene: under a purple evening sky, on a strip of
    grass, the hero (red shirt) meets the keeper (pointed hat, white beard, green robe); the arm
    is the keeper's, which the movie waves."""
    sky = (150, 90, 200, 255)
    skin = (240, 200, 150, 255)

    def keeper_block(x, y):
        if math.hypot(x - 7.5, y - 5.5) <= 5:
            return (245, 245, 245, 255) if y >= 7 else skin
        if 11 <= y < 32 and abs(x - 7.5) <= 3 + (y - 11) * 0.2:
            return (60, 120, 80, 255)
        return (0, 0, 0, 0)

    def hat(x, y):
        """The keeper's pointed hat over its head (panel pixels), brim at the bottom."""
        if 19 <= y < 21:
            return abs(x - 45.5) <= 7
        return 8 <= y < 19 and abs(x - 45.5) <= (y - 8) * 0.45

    def panel(x, y):
        if x < 3 or x > 60 or y < 3 or y > 60:
            return (70, 40, 100, 255)
        if y >= 50:
            return (70, 150, 60, 255)
        if hat(x, y):
            return (70, 45, 110, 255)
        for left, figure in ((8, person_block), (38, keeper_block)):
            if left <= x < left + 16 and 18 <= y < 50:
                drawn = figure(x - left, y - 18)
                if drawn[3]:
                    return drawn
        return sky

    def hand(x, y):
        if 12 <= x < 20 and 8 <= y < 64:
            return (60, 120, 80, 255)
        if math.hypot(x - 15.5, y - 6) <= 5.5:
            return skin
        return (0, 0, 0, 0)

    star = disc((255, 255, 255, 255), 32)

    def page(x, y):
        if x < 64:
            return panel(x, y)
        if x < 96:
            return hand(x - 64, y)
        return star(x - 96, y) if y < 32 else (0, 0, 0, 0)

    write_png(os.path.join(RES, "movies", "movies.png"), 128, 64, page)
    frame = framed((50, 60, 80, 255), (200, 210, 230, 255), 96, 48, 3)

    def exit_picture(x, y):
        short_arm = 30 <= x <= 42 and abs((x - 42) - (y - 36)) < 3.5
        long_arm = 42 <= x <= 68 and abs((x - 42) + (y - 36)) < 3.5
        return (90, 220, 110, 255) if short_arm or long_arm else frame(x, y)

    def skip_picture(x, y):
        for left in (30, 50):
            reach = 16 - abs(y - 24)
            if reach > 0 and left <= x < left + reach:
                return (250, 220, 80, 255)
        return frame(x, y)

    write_png(os.path.join(RES, "menu", "exit.png"), 96, 48, exit_picture)
    write_png(os.path.join(RES, "img", "ui", "skip.png"), 96, 48, skip_picture)


def coin(x, y):
    """A gold coin: a darker rim, a face and a raised bar across its middle."""
    distance = math.hypot(x - 19.5, y - 19.5)
    if distance > 19.5:
        return (0, 0, 0, 0)
    if distance > 16 or (8 <= y < 12 and 13 <= x < 27) or (28 <= y < 32 and 13 <= x < 27):
        return (190, 130, 20, 255)
    if 17 <= x < 23 and 8 <= y < 32:
        return (255, 235, 120, 255)
    return (245, 190, 30, 255)


def ball(x, y):
    """A 64 x 64 yellow ball (the sun, the ball and the weights of the sample): a darker rim
    and a light spot up on its left; its middle keeps the flat yellow."""
    distance = math.hypot(x - 31.5, y - 31.5)
    if distance > 31.5:
        return (0, 0, 0, 0)
    if distance > 28:
        return (215, 165, 20, 255)
    if math.hypot(x - 20, y - 19) < 6:
        return (255, 240, 150, 255)
    return (250, 210, 40, 255)


def flag(x, y):
    """A 32 x 48 green flag on a pole: a gold knob, the pole down the left edge, and a cloth
    whose lower edge waves, with a darker hem and a white disc; its middle keeps the flat green."""
    if y < 3:
        return (240, 200, 60, 255) if x < 6 else (0, 0, 0, 0)
    if 2 <= x < 5:
        return (110, 85, 60, 255)
    bottom = 31 + 2 * math.sin(x / 3.0)
    if x < 5 or y > bottom:
        return (0, 0, 0, 0)
    if x >= 29 or y < 5 or y > bottom - 2:
        return (20, 90, 30, 255)
    if math.hypot(x - 17.5, y - 13.5) < 4.5:
        return (245, 245, 235, 255)
    return (40, 180, 60, 255)


def bomb(x, y):
    """A round black bomb with a grey cap, a fuse and a spark at the fuse's end."""
    if math.hypot(x - 30.5, y - 5.5) <= 4.5:
        return (255, 220, 60, 255)
    if 22 <= x < 30 and abs((30 - x) - (y - 6)) < 2:
        return (150, 110, 60, 255)
    if 16 <= x < 24 and 10 <= y < 16:
        return (110, 110, 120, 255)
    distance = math.hypot(x - 19.5, y - 25.5)
    if distance > 14.5:
        return (0, 0, 0, 0)
    if math.hypot(x - 14.5, y - 20.5) < 3.5:
        return (120, 120, 140, 255)
    return (40, 40, 50, 255)


# The far hills: a pale ridge behind a flat dark row of hills; both edges repeat every 1024
# columns, so pictures side by side join.
HILLS_COLOUR = (46, 96, 72, 255)
RIDGE_COLOUR = (120, 160, 150, 255)


def hills(x, y):
    phase = 2 * math.pi * x / 1024.0
    ridge_top = 16 + 12 * math.sin(6 * phase + 0.5)
    hills_top = 28 + 14 * math.sin(4 * phase) + 6 * math.sin(14 * phase + 1.0)
    if y >= hills_top:
        return HILLS_COLOUR
    return RIDGE_COLOUR if y >= ridge_top else (0, 0, 0, 0)


def write_level_pictures():
    """The sky, the far hills, the ground strip, the coin, the bomb, the door and the plate of the
    door's sign in the sample scenes."""
    def sky(x, y):
        t = y / 63.0
        return (int(90 + 80 * t), int(150 + 70 * t), int(235 - 10 * t), 255)

    def ground(x, y):
        if y < 10:
            return (70, 170, 60, 255) if (x // 4 + y) % 5 else (50, 140, 45, 255)
        return (130, 90, 50, 255) if (x * 7 + y * 3) % 11 else (110, 75, 40, 255)

    def door(x, y):
        if x < 6 or x >= 58 or y < 6:
            return (70, 45, 25, 255)
        if 44 <= x < 50 and 60 <= y < 68:
            return (240, 210, 60, 255)
        if 14 <= x < 50 and (14 <= y < 50 or 78 <= y < 118) and not (18 <= x < 46 and (18 <= y < 46 or 82 <= y < 114)):
            return (110, 70, 35, 255)
        return (150, 100, 55, 255)

    write_png(os.path.join(RES, "img", "sky.png"), 64, 64, sky)
    write_png(os.path.join(RES, "img", "hills.png"), 1024, 128, hills)
    write_png(os.path.join(RES, "img", "ground.png"), 64, 64, ground)
    write_png(os.path.join(RES, "img", "coin.png"), 40, 40, coin)
    write_png(os.path.join(RES, "img", "bomb.png"), 40, 40, bomb)
    write_png(os.path.join(RES, "img", "door.png"), 64, 128, door)
    write_png(os.path.join(RES, "img", "plate.png"), 88, 30, framed((70, 45, 25, 255), (150, 100, 55, 255), 88, 30, 3))


# The chests' item pictures: 64 x 64 panels in a dark 3-point frame, each showing the item
# itself: a round bomb with a cap, a fuse and a spark; a first aid case with a handle and a
# white cross; a shield with a rim and a white star. Each item has a fill colour of its own,
# which covers the read box (columns and rows from the first to the last one before the second
# number, y = 0 the top row), so that a pixel read there tells the items apart.
CHEST_PICTURES = {
    "bomb1": ("bomb", (200, 40, 40, 255)),
    "bomb3": ("bomb", (230, 130, 30, 255)),
    "bomb5": ("bomb", (220, 210, 40, 255)),
    "bomb7": ("bomb", (150, 60, 200, 255)),
    "bomb8": ("bomb", (60, 200, 200, 255)),
    "firstaid30": ("firstaid", (60, 190, 70, 255)),
    "firstaid50": ("firstaid", (30, 110, 40, 255)),
    "shield": ("shield", (50, 110, 230, 255)),
}
CHEST_FRAME = (30, 30, 35, 255)
CHEST_BACK = (60, 66, 80, 255)
CHEST_READ_X = (26, 36)
CHEST_READ_Y = (46, 53)


def shade(colour, factor):
    """colour with its red, green and blue scaled by factor (kept within 0 to 255)."""
    return tuple(min(255, max(0, int(c * factor))) for c in colour[:3]) + (colour[3],)


def bomb_item(fill, x, y):
    """A bomb of the fill: a darker rim, a light glint up on its left, a metal cap, a fuse
    bending up to the right and a spark at its end; None outside it."""
    if math.hypot(x - 48, y - 9) <= 4.5:
        return (255, 240, 160, 255) if math.hypot(x - 48, y - 9) <= 2 else (255, 200, 40, 255)
    if 36 <= x <= 45 and abs(y - (18 - (x - 36) * 0.9)) <= 1.2:
        return (150, 110, 60, 255)
    if 27 <= x < 38 and 14 <= y < 20:
        return (170, 170, 185, 255) if y < 16 else (120, 120, 135, 255)
    distance = math.hypot(x - 32, y - 38)
    if distance > 20:
        return None
    if distance > 18:
        return shade(fill, 0.55)
    if math.hypot(x - 25, y - 31) <= 4:
        return tuple(min(255, c + 90) for c in fill[:3]) + (255,)
    return fill


def first_aid_item(fill, x, y):
    """A case of the fill with a dark handle on top and a white cross on its face."""
    if 23 <= x <= 41 and 12 <= y < 22 and not (27 <= x <= 37 and 16 <= y):
        return (50, 50, 55, 255)
    if not (8 <= x <= 56 and 22 <= y <= 58):
        return None
    if x in (8, 56) or y in (22, 58):
        return shade(fill, 0.55)
    if (28 <= x <= 36 and 25 <= y <= 43) or (23 <= x <= 41 and 30 <= y <= 38):
        return (250, 250, 250, 255)
    return fill


def shield_item(fill, x, y):
    """A shield of the fill: straight sides down to row 40, then a point at row 61; a light
    metal rim and a white star at its top."""
    if y < 10 or y > 61:
        return None
    half = 24 if y <= 40 else 24 * (61 - y) / 21.0
    if abs(x - 32) > half:
        return None
    if abs(x - 32) > half - 2.5 or y < 12:
        return (210, 215, 225, 255)
    angle = math.atan2(y - 26, x - 32)
    radius = math.hypot(x - 32, y - 26)
    if radius <= 4 + 5 * abs(math.cos(2.5 * (angle + math.pi / 2))):
        return (250, 250, 250, 255)
    return fill


CHEST_ITEMS = {"bomb": bomb_item, "firstaid": first_aid_item, "shield": shield_item}


def chest_panel(kind, fill):
    """The pixel function of one item's panel: the item over a dark slate back in the frame."""
    item = CHEST_ITEMS[kind]

    def pixel(x, y):
        corner = min(x, 63 - x) + min(y, 63 - y)
        if corner < 2:
            return (0, 0, 0, 0)
        if x < 3 or x > 60 or y < 3 or y > 60:
            return CHEST_FRAME
        drawn = item(fill, x, y)
        return drawn if drawn is not None else CHEST_BACK
    return pixel


def write_chest_pictures():
    for name, (kind, fill) in CHEST_PICTURES.items():
        write_png(os.path.join(RES, "chest", name + ".png"), 64, 64, chest_panel(kind, fill))


def main():
    # The atlas: two 64 x 64 pictures side by side, shown through the Texture rows.
    def atlas(x, y):
        border = x % 64 < 4 or x % 64 >= 60 or y < 4 or y >= 60
        if x < 64:
            return (255, 255, 255, 255) if border else (200, 40, 40, 255)
        return (255, 255, 255, 255) if border else (40, 80, 220, 255)

    write_png(os.path.join(RES, "img", "atlas.png"), 128, 64, atlas)
    write_png(os.path.join(RES, "img", "sun.png"), 64, 64, ball)
    write_png(os.path.join(RES, "img", "flag.png"), 32, 48, flag)
    write_png(os.path.join(RES, "ui", "button.png"), 160, 56, framed((60, 160, 90, 255), (20, 60, 30, 255), 160, 56))
    write_png(os.path.join(RES, "ui", "button_pressed.png"), 160, 56,
              framed((30, 100, 50, 255), (20, 60, 30, 255), 160, 56))
    write_png(os.path.join(RES, "particles", "spark.png"), 16, 16, disc((255, 255, 255, 255), 16))
    with open(os.path.join(RES, "particles", "sparks.plist"), "w") as out:
        out.write(PARTICLES)
    write_font()
    write_system_font()
    write_display_fonts()
    write_level_pictures()
    write_skeleton_page()
    write_stick_figure()
    write_movie_pictures()
    write_chest_pictures()
    write_sound(os.path.join(ROOT, "sounds", "hum.mp3"), 220, 1.0, 0.2)
    write_sound(os.path.join(ROOT, "sounds", "click.mp3"), 880, 0.08)
    write_sound(os.path.join(ROOT, "sounds", "shot.mp3"), 1320, 0.06)
    write_sound(os.path.join(ROOT, "sounds", "boom.mp3"), 70, 0.35, 0.5)


main()
