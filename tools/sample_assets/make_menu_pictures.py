#!/usr/bin/env python3
"""Writes the game menu's pictures into data/r1280x800/menu/ and the two guide movies (a
keyboard with the keys of the game and what each does, and a game pad, each a skeleton with
its move animation) into data/r1280x800/guide/
(run from the repository root; the outputs are committed).

The menu: its background with the title, the close, replay, music and sound buttons, the
slider's panel, track, progress and thumbs, the exit button, the level icons of the shipped
levels (A1 to A3), the icon of a level without one and the lock laid over a locked icon.
Colours are chosen so that a pixel check tells the background, an open icon and the lock's
gold body apart."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel_font import centred_text  # noqa: E402
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
RES = os.path.join(ROOT, "r1280x800")
MENU = os.path.join(RES, "menu")
GUIDE = os.path.join(RES, "guide")

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
LOCK_GOLD = (235, 180, 40, 255)
ICON_W, ICON_H = 200, 160
# A question mark for the icon of a level without a picture of its own.
QUESTION = ["01110", "10001", "00001", "00110", "00100", "00000", "00100"]


def rounded(width, height, radius, x, y):
    """Whether (x, y) lies inside a width x height rectangle with corners of the radius."""
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    return math.hypot(x - cx, y - cy) <= radius


def tile(width, height, fill, frame, border=4, radius=10):
    """A rounded tile: the fill inside a frame border pixels wide, clear outside the corners."""
    def pixel(x, y):
        if not rounded(width, height, radius, x, y):
            return CLEAR
        inner = rounded(width - 2 * border, height - 2 * border, max(radius - border, 1), x - border, y - border)
        return fill if inner and border <= x < width - border and border <= y < height - border else frame
    return pixel


def with_text(base, text, scale, centre, colour=WHITE):
    on_text = centred_text(text, scale, centre[0], centre[1])
    return lambda x, y: colour if on_text(x, y) else base(x, y)


# ---- The form's pictures --------------------------------------------------------------------

def background():
    """1000 x 640: a dark blue panel with a light frame, the title MENU at the top and a darker
    well where the level list scrolls (the picture less 400 x 130, centred)."""
    width, height = 1000, 640
    panel = tile(width, height, (30, 45, 90, 255), (170, 190, 230, 255), border=6, radius=24)
    well = tile(600, 510, (18, 26, 55, 255), (60, 80, 130, 255), border=3, radius=12)

    def pixel(x, y):
        if 200 <= x < 800 and 65 <= y < 575 and well(x - 200, y - 65) != CLEAR:
            return well(x - 200, y - 65)
        return panel(x, y)
    return width, height, with_text(pixel, "MENU", 6, (width // 2, 34), (250, 220, 120, 255))


def close_button():
    width = 64
    base = tile(width, width, (200, 50, 50, 255), (90, 20, 20, 255))

    def pixel(x, y):
        on_cross = 16 <= x < 48 and 16 <= y < 48 and (abs(x - y) < 4 or abs((63 - x) - y) < 4)
        return WHITE if on_cross else base(x, y)
    return width, width, pixel


def labelled_button(label, fill, frame, symbol):
    """88 x 88: a symbol in the upper part and its label below."""
    size = 88
    base = tile(size, size, fill, frame)

    def pixel(x, y):
        return WHITE if symbol(x - 44, y - 34) else base(x, y)
    return size, size, with_text(pixel, label, 2, (44, 72))


def replay_symbol(x, y):
    """A ring open at the top right, with an arrow head at its open end."""
    distance = math.hypot(x, y)
    angle = math.degrees(math.atan2(-y, x))
    ring = 13 <= distance <= 19 and not 20 < angle < 80
    head = 0 <= y + 24 <= 14 and abs(x - 22) <= (y + 24) // 2 + 1 and y < -10
    return ring or head


def music_symbol(x, y):
    """A note: a head, a stem and a flag."""
    head = math.hypot((x + 6) / 1.3, y - 12) <= 7
    stem = 2 <= x <= 5 and -20 <= y <= 12
    flag = -20 <= y <= -12 and 5 <= x <= 5 + (y + 22) // 1
    return head or stem or flag


def sound_symbol(x, y):
    """A loudspeaker with two waves."""
    box = -22 <= x <= -12 and -8 <= y <= 8
    cone = -12 <= x <= 2 and abs(y) <= 8 + (x + 12)
    waves = x > 6 and any(abs(math.hypot(x - 2, y) - r) <= 1.6 for r in (10, 18)) and abs(y) < x
    return box or cone or waves


def exit_button():
    width, height = 160, 56
    return width, height, with_text(tile(width, height, (180, 50, 60, 255), (80, 20, 25, 255)), "EXIT", 4,
                                    (width // 2, height // 2))


def slider_pictures():
    """The panel a slider stands on, its track, the progress drawn over the track, and the
    thumb, plain and pressed."""
    panel = (440, 80, tile(440, 80, (45, 60, 110, 235), (170, 190, 230, 255), border=3, radius=16))
    track = (300, 16, tile(300, 16, (70, 70, 80, 255), (30, 30, 35, 255), border=2, radius=7))
    progress = (300, 16, tile(300, 16, (250, 170, 40, 255), (150, 90, 10, 255), border=2, radius=7))

    def thumb(fill):
        def pixel(x, y):
            distance = math.hypot(x - 17.5, y - 17.5)
            if distance > 17.5:
                return CLEAR
            return fill if distance <= 14.5 else (40, 40, 50, 255)
        return 36, 36, pixel
    return {"sliderBg": panel, "sliderTrack": track, "sliderProgress": progress,
            "sliderThumb": thumb((240, 240, 245, 255)), "sliderSelThumb": thumb((255, 215, 90, 255))}


# ---- Level icons ----------------------------------------------------------------------------

def level_icon(name, sky, ground):
    """An icon 200 x 160: a tile inset by 8 pixels showing a sky over a strip of ground, with
    the level's name in large letters."""
    inner = tile(ICON_W - 16, ICON_H - 16, sky, (240, 240, 240, 255), border=4, radius=12)

    def pixel(x, y):
        base = inner(x - 8, y - 8) if 8 <= x < ICON_W - 8 and 8 <= y < ICON_H - 8 else CLEAR
        if base == sky and y > 112:
            return ground
        return base
    return with_text(pixel, name, 8, (ICON_W // 2, 68))


def no_icon():
    inner = tile(ICON_W - 16, ICON_H - 16, (90, 90, 100, 255), (200, 200, 200, 255), border=4, radius=12)

    def pixel(x, y):
        gx, gy = (x - 80) // 8, (y - 40) // 8
        if 0 <= gx < 5 and 0 <= gy < 7 and x >= 80 and y >= 40 and QUESTION[gy][gx] == "1":
            return WHITE
        return inner(x - 8, y - 8) if 8 <= x < ICON_W - 8 and 8 <= y < ICON_H - 8 else CLEAR
    return pixel


def level_lock():
    """Laid over a locked icon (same size): the tile darkened, a padlock at its centre."""
    shade = (10, 10, 20, 150)

    def pixel(x, y):
        body = 72 <= x < 128 and 72 <= y < 118
        keyhole = math.hypot(x - 100, y - 90) <= 5 or (98 <= x < 102 and 90 <= y < 106)
        shackle = 54 <= y < 76 and 13 <= math.hypot(x - 100, y - 72) <= 21 and y <= 72 + 4
        arms = 62 <= y < 76 and (79 <= x < 87 or 113 <= x < 121)
        if body:
            return (60, 40, 10, 255) if keyhole else LOCK_GOLD
        if shackle or arms:
            return (190, 190, 200, 255)
        return shade if 8 <= x < ICON_W - 8 and 8 <= y < ICON_H - 8 else CLEAR
    return pixel


LEVELS = {
    "A1": ((110, 180, 240, 255), (70, 150, 60, 255)),
    "A2": ((240, 170, 110, 255), (150, 110, 60, 255)),
    "A3": ((150, 120, 210, 255), (80, 80, 110, 255)),
}


# ---- Guide movies ---------------------------------------------------------------------------

# The keys the keyboard guide names, top to bottom: the key's word and what it does.
GUIDE_KEYS = [("ESC", "PAUSE"), ("L SHIFT", "FIRE"), ("R SHIFT", "USE ITEM"), ("L CTRL", "NEXT BOMB"),
              ("R CTRL", "NEXT ITEM")]
GUIDE_KEY_FILL = (200, 200, 210, 255)
GUIDE_KEY_TEXT = (30, 30, 40, 255)
# The arrow block's keys (left, top, and the arrow's direction as (dx, dy)), 44 x 44 each.
GUIDE_ARROWS = [(300, 168, (-1, 0)), (348, 120, (0, -1)), (348, 168, (0, 1)), (396, 168, (1, 0))]
BOARD_W, BOARD_H = 480, 272


def arrow_key(direction):
    """A 44 x 44 key with a dark arrow head pointing in the direction."""
    key = tile(44, 44, GUIDE_KEY_FILL, (90, 90, 100, 255), border=3, radius=6)
    dx, dy = direction

    def pixel(x, y):
        along = (x - 21.5) * dx + (y - 21.5) * dy
        across = (x - 21.5) * dy - (y - 21.5) * dx
        if -8 <= along <= 8 and abs(across) <= (8 - along) * 0.9:
            return GUIDE_KEY_TEXT
        return key(x, y)
    return pixel


def keyboard_page():
    """The keyboard guide's board (480 x 272): on a dark panel, each named key with what it
    does beside it, and the arrow block with MOVE under it; and the highlight (44 x 44, a
    bright ring) that hops over the arrow keys."""
    panel = tile(BOARD_W, BOARD_H, (25, 28, 40, 255), (170, 190, 230, 255), border=4, radius=12)
    parts = []
    for row, (key, action) in enumerate(GUIDE_KEYS):
        top = 16 + 48 * row
        parts.append((16, top, 104, 40, with_text(tile(104, 40, GUIDE_KEY_FILL, (90, 90, 100, 255), border=3,
                                                       radius=6), key, 2, (52, 20), GUIDE_KEY_TEXT)))
        parts.append((132, top, 120, 40, with_text(lambda x, y: CLEAR, action, 2, (6 * len(action), 20))))
    for left, top, direction in GUIDE_ARROWS:
        parts.append((left, top, 44, 44, arrow_key(direction)))
    parts.append((290, 222, 160, 24, with_text(lambda x, y: CLEAR, "MOVE", 3, (80, 12))))

    def board(x, y):
        for left, top, width, height, draw in parts:
            if left <= x < left + width and top <= y < top + height:
                drawn = draw(x - left, y - top)
                if drawn != CLEAR:
                    return drawn
        return panel(x, y)

    highlight = tile(44, 44, CLEAR, (90, 200, 250, 255), border=4, radius=6)
    return {"board": (0, 0, BOARD_W, BOARD_H, board), "arrow": (208, 320, 44, 44, highlight)}


def gamepad_page():
    """The pad's body (192 x 112, with its buttons) and the stick's knob (40 x 40)."""
    def body(x, y):
        lobes = math.hypot((x - 50) / 50, (y - 62) / 48) <= 1 or math.hypot((x - 142) / 50, (y - 62) / 48) <= 1
        bridge = 40 <= x < 152 and 18 <= y < 90
        if not (lobes or bridge):
            return CLEAR
        for bx, by, colour in ((136, 50, (220, 60, 60, 255)), (154, 64, (60, 200, 90, 255)),
                               (136, 78, (70, 120, 230, 255)), (118, 64, (240, 210, 60, 255))):
            if math.hypot(x - bx, y - by) <= 7:
                return colour
        if math.hypot(x - 56, y - 62) <= 22:
            return (30, 30, 35, 255)
        return (60, 60, 75, 255)

    def knob(x, y):
        distance = math.hypot(x - 19.5, y - 19.5)
        return CLEAR if distance > 19.5 else (240, 240, 240, 255) if distance > 15 else (150, 150, 160, 255)
    return {"pad": (0, 320, 192, 112, body), "knob": (256, 320, 40, 40, knob)}


PAGE_W, PAGE_H = 512, 512


def write_guide_page(cells):
    def pixel(x, y):
        for cx, cy, w, h, draw in cells.values():
            if cx <= x < cx + w and cy <= y < cy + h:
                return draw(x - cx, y - cy)
        return CLEAR
    write_png(os.path.join(GUIDE, "guide.png"), PAGE_W, PAGE_H, pixel)


def write_atlas(name, cells):
    lines = ["", "guide.png", "size: %d,%d" % (PAGE_W, PAGE_H), "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for region, (cx, cy, w, h, _) in cells.items():
        lines += [region, "  rotate: false", "  xy: %d, %d" % (cx, cy), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    with open(os.path.join(GUIDE, name + ".atlas"), "w") as out:
        out.write("\n".join(lines) + "\n")


def write_skeleton(name, body, part, part_bone, animation, keys):
    """A skeleton of a body and one moving part; the animation translates the part's bone
    through the (time, x, y) keys."""
    skeleton = {
        "skeleton": {"hash": "guide-" + name, "spine": "3.8.99", "width": body[2], "height": body[3],
                     "images": "./"},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root"},
                  {"name": "part", "parent": "body", "x": part_bone[0], "y": part_bone[1]}],
        "slots": [{"name": "body", "bone": "body", "attachment": body[0]},
                  {"name": "part", "bone": "part", "attachment": part[0]}],
        "skins": [{"name": "default", "attachments": {
            "body": {body[0]: {"width": body[2], "height": body[3]}},
            "part": {part[0]: {"width": part[2], "height": part[3]}},
        }}],
        "animations": {animation: {"bones": {"part": {"translate": [
            {"time": t, "x": x, "y": y} for t, x, y in keys]}}}},
    }
    with open(os.path.join(GUIDE, name + ".json"), "w") as out:
        json.dump(skeleton, out, indent=1, sort_keys=True)
        out.write("\n")


def write_guides():
    keyboard = keyboard_page()
    gamepad = gamepad_page()
    write_guide_page({**keyboard, **gamepad})
    write_atlas("keyboard", keyboard)
    write_atlas("gamepad", gamepad)
    # The highlight stands on the down key and hops to the left, up and right keys and back,
    # slowly enough that the board can be read.
    write_skeleton("keyboard", ("board", 0, BOARD_W, BOARD_H), ("arrow", 0, 44, 44), (130, -54), "keyboard_move",
                   [(0.0, 0, 0), (1.0, -48, 0), (2.0, 0, 48), (3.0, 48, 0), (4.0, 0, 0)])
    # The stick's knob goes round its socket.
    write_skeleton("gamepad", ("pad", 0, 192, 112), ("knob", 0, 40, 40), (-40, 0), "gamepad_move",
                   [(t / 4.0, round(14 * math.cos(t * math.pi / 4)), round(14 * math.sin(t * math.pi / 4)))
                    for t in range(9)])


def main():
    pictures = {
        "bg": background(), "close": close_button(), "toexit": exit_button(),
        "replay": labelled_button("REPLAY", (60, 150, 90, 255), (20, 60, 30, 255), replay_symbol),
        "music": labelled_button("MUSIC", (150, 80, 170, 255), (60, 30, 70, 255), music_symbol),
        "sound": labelled_button("SOUND", (60, 110, 180, 255), (20, 40, 80, 255), sound_symbol),
        "iaNone": (ICON_W, ICON_H, no_icon()), "levellock": (ICON_W, ICON_H, level_lock()),
    }
    pictures.update(slider_pictures())
    for name, (sky, ground) in LEVELS.items():
        pictures["i" + name] = (ICON_W, ICON_H, level_icon(name, sky, ground))
    for name, (width, height, pixel) in pictures.items():
        write_png(os.path.join(MENU, name + ".png"), width, height, pixel)
    write_guides()


main()
