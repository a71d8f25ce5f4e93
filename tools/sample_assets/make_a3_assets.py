#!/usr/bin/env python3
"""Writes what level A3 of the sample game shows and says into data/ (run from the repository
root; the outputs are committed, so the build needs neither Python nor an encoder): the dusk
sky, storm clouds and mountains of its backgrounds, the lightning poles with their coils, the
wooden boards of its signs and the keeper's speech bubble; the skeletons of the keeper, the
waving flag and the door that opens (armatures/keeper, a3_flag and a3_door, all on the page
a3_props.png); and its sounds as MP3: the keeper's two spoken lines, short phrases of voiced
tones, and the crack of the lightning."""
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mp3_writer import write_mp3  # noqa: E402
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
RES = os.path.join(ROOT, "r1280x800")
CLEAR = (0, 0, 0, 0)


# ---- Backgrounds and props -----------------------------------------------------------------

def dusk_sky(x, y):
    """A stormy dusk: deep violet above, a dull orange glow at the horizon."""
    t = y / 63.0
    return (int(45 + 170 * t * t), int(35 + 80 * t * t), int(90 - 10 * t), 255)


def storm_clouds(x, y):
    """Dark puffs along a band; both edges repeat every 1024 columns."""
    phase = 2 * math.pi * x / 1024.0
    top = 40 + 18 * math.sin(3 * phase) + 10 * math.sin(11 * phase + 0.7)
    bottom = 96 + 8 * math.sin(5 * phase + 1.3)
    if not top <= y <= bottom:
        return CLEAR
    shade = 70 + int(25 * (y - top) / max(1.0, bottom - top))
    return (shade, shade - 8, shade + 20, 230)


def mountains(x, y):
    """Two rows of peaks, the far one paler; both edges repeat every 1024 columns."""
    phase = 2 * math.pi * x / 1024.0
    far_top = 60 + 40 * abs(math.sin(3 * phase)) + 12 * math.sin(13 * phase)
    near_top = 110 + 35 * abs(math.sin(2 * phase + 0.9)) + 8 * math.sin(17 * phase)
    if y >= near_top:
        return (52, 44, 84, 255)
    if y >= far_top:
        return (88, 72, 120, 255)
    return CLEAR


def pole(x, y):
    """An iron pole 24 x 240: dark rim, bands every 40 rows, a wider foot."""
    if y >= 224:
        return (60, 60, 70, 255)
    if 6 <= x < 18:
        if y % 40 < 4:
            return (180, 150, 70, 255)
        return (110, 110, 125, 255) if 9 <= x < 12 else (80, 80, 95, 255)
    return CLEAR


def coil(x, y):
    """A glowing sphere 48 x 48 ringed by three copper windings."""
    distance = math.hypot(x - 23.5, y - 23.5)
    if distance > 23.5:
        return CLEAR
    if y in (14, 15, 23, 24, 32, 33) and distance < 22:
        return (200, 120, 50, 255)
    light = max(0.0, 1.0 - distance / 24.0)
    return (int(120 + 130 * light), int(170 + 85 * light), 255, 255)


def board(width, height):
    """A wooden board: planks of two browns inside a dark frame."""
    def pixel(x, y):
        if x < 4 or x >= width - 4 or y < 4 or y >= height - 4:
            return (60, 38, 20, 255)
        return (150, 100, 55, 255) if (y // 12) % 2 == 0 else (135, 90, 50, 255)
    return pixel


def signpost(x, y):
    """The post under a board, 12 x 140."""
    return (95, 62, 32, 255) if 2 <= x < 10 else CLEAR


def bubble(x, y):
    """A speech bubble 280 x 72 for light lettering: a dark rounded box with a pale rim and a
    tail at the lower left."""
    width, box_bottom = 280, 56
    rim, fill = (225, 225, 235, 255), (40, 42, 70, 240)
    if y >= box_bottom:
        reach = 72 - y
        return rim if 40 <= x < 40 + reach else CLEAR
    corner = 12
    cx = min(max(x, corner), width - 1 - corner)
    cy = min(max(y, corner), box_bottom - 1 - corner)
    distance = math.hypot(x - cx, y - cy)
    if distance > corner:
        return CLEAR
    return rim if distance > corner - 3 or x < 3 or x >= width - 3 or y < 3 else fill


def write_pictures():
    img = os.path.join(RES, "img")
    write_png(os.path.join(img, "a3_sky.png"), 64, 64, dusk_sky)
    write_png(os.path.join(img, "a3_clouds.png"), 1024, 128, storm_clouds)
    write_png(os.path.join(img, "a3_mountains.png"), 1024, 192, mountains)
    write_png(os.path.join(img, "a3_pole.png"), 24, 240, pole)
    write_png(os.path.join(img, "a3_coil.png"), 48, 48, coil)
    write_png(os.path.join(img, "a3_board.png"), 260, 52, board(260, 52))
    write_png(os.path.join(img, "a3_plate.png"), 160, 40, board(160, 40))
    write_png(os.path.join(img, "a3_post.png"), 12, 140, signpost)
    write_png(os.path.join(img, "a3_bubble.png"), 280, 72, bubble)


# ---- Skeleton page -------------------------------------------------------------------------

def _mast(x, y):
    if y < 12:
        return (230, 190, 60, 255) if math.hypot(x - 5.5, y - 5.5) <= 6 else CLEAR
    return (70, 50, 30, 255) if x in (0, 11) else (120, 85, 45, 255)


def _cloth(tip):
    def pixel(x, y):
        if tip and x >= 31 - 14 * (1 - abs(y - 23.5) / 24):
            return CLEAR  # the swallow tail's notch
        if 18 <= y < 30:
            return (250, 210, 60, 255)
        return (200, 40, 40, 255) if (x + y) % 7 else (170, 30, 30, 255)
    return pixel


def _robe(x, y):
    half = 10 + (y * 14) // 72
    if abs(x - 23.5) > half:
        return CLEAR
    if abs(x - 23.5) > half - 3:
        return (30, 50, 40, 255)
    return (240, 200, 80, 255) if 30 <= y < 36 else (60, 110, 80, 255)


def _head(x, y):
    if math.hypot(x - 15.5, y - 15.5) > 15.5:
        return CLEAR
    if y in (13, 14) and x in (10, 11, 20, 21):
        return (30, 30, 40, 255)
    if y >= 20 and abs(x - 15.5) < 11:
        return (225, 225, 230, 255)  # a white beard
    return (235, 190, 150, 255)


def _hat(x, y):
    if y >= 18:
        return (50, 40, 90, 255)
    return (70, 60, 130, 255) if abs(x - 19.5) <= (y + 2) * 0.55 else CLEAR


def _arm(x, y):
    if y >= 32:
        return (235, 190, 150, 255)
    return (30, 50, 40, 255) if x in (0, 11) else (60, 110, 80, 255)


def _frame(x, y):
    """A stone arch 112 x 160, open inside."""
    inside = 16 <= x < 96 and y >= 28
    if inside:
        return CLEAR
    if (x // 16 + y // 14) % 2:
        return (120, 115, 125, 255)
    return (100, 96, 108, 255) if (x % 16 and y % 14) else (60, 58, 66, 255)


def _doorway(x, y):
    """What lies beyond the door: warm light."""
    t = y / 127.0
    return (int(255 - 60 * t), int(210 - 80 * t), int(120 - 60 * t), 255)


def _leaf(x, y):
    """The door leaf, 80 x 128: planks, two iron bands and a ring."""
    if x < 4 or x >= 76 or y < 4 or y >= 124:
        return (60, 38, 20, 255)
    if 24 <= y < 30 or 98 <= y < 104:
        return (70, 70, 80, 255)
    if math.hypot(x - 62, y - 64) <= 5:
        return (220, 180, 60, 255)
    return (140, 90, 45, 255) if (x // 12) % 2 else (120, 78, 40, 255)


PAGE = "a3_props.png"
PAGE_W, PAGE_H = 512, 256
# Page cells: (name, x, y, width, height, pixel function of the cell's own x, y).
CELLS = [
    ("mast", 0, 0, 12, 200, _mast),
    ("cloth", 16, 0, 32, 48, _cloth(False)),
    ("cloth_end", 48, 0, 32, 48, _cloth(True)),
    ("robe", 16, 64, 48, 72, _robe),
    ("head", 64, 64, 32, 32, _head),
    ("hat", 64, 100, 40, 24, _hat),
    ("arm", 112, 64, 12, 40, _arm),
    ("frame", 128, 0, 112, 160, _frame),
    ("doorway", 240, 0, 80, 128, _doorway),
    ("leaf", 320, 0, 80, 128, _leaf),
]


def write_page():
    def pixel(x, y):
        for _, cx, cy, w, h, draw in CELLS:
            if cx <= x < cx + w and cy <= y < cy + h:
                return draw(x - cx, y - cy)
        return CLEAR

    write_png(os.path.join(RES, "armatures", PAGE), PAGE_W, PAGE_H, pixel)


def write_atlas(name, regions):
    """armatures/<name>.atlas: the regions of the shared page that the skeleton uses."""
    lines = ["", PAGE, "size: %d,%d" % (PAGE_W, PAGE_H), "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for region, cx, cy, w, h, _ in CELLS:
        if region in regions:
            lines += [region, "  rotate: false", "  xy: %d, %d" % (cx, cy), "  size: %d, %d" % (w, h),
                      "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    with open(os.path.join(RES, "armatures", name + ".atlas"), "w") as out:
        out.write("\n".join(lines) + "\n")


# ---- Skeletons -----------------------------------------------------------------------------

def rotate(*keys):
    """Rotation keys from (time, angle) pairs."""
    return {"rotate": [{"time": t, "angle": a} for t, a in keys]}


def scale(*keys):
    return {"scale": [{"time": t, "x": x, "y": y} for t, x, y in keys]}


def wave(amplitude, shift, period=1.2):
    """One loop of a swing of the amplitude, started shift seconds late, as rotation keys."""
    steps = 8
    keys = []
    for i in range(steps + 1):
        t = period * i / steps
        keys.append((round(t, 3), round(amplitude * math.sin(2 * math.pi * (t - shift) / period), 2)))
    return rotate(*keys)


def write_skeleton(name, header, bones, slots, attachments, animations):
    regions = {region for slot in attachments.values() for region in slot}
    skeleton = {
        "skeleton": dict(header, hash="sample-" + name, spine="3.8.99", images="./"),
        "bones": bones,
        "slots": slots,
        "skins": [{"name": "default", "attachments": attachments}],
        "animations": animations,
    }
    with open(os.path.join(RES, "armatures", name + ".json"), "w") as out:
        json.dump(skeleton, out, indent=1, sort_keys=True)
        out.write("\n")
    write_atlas(name, regions)


def write_keeper():
    """The keeper: an old man in a green robe; "idle" breathes, "talk" nods and raises an arm."""
    write_skeleton(
        "keeper", {"x": -24, "y": 0, "width": 48, "height": 130},
        [
            {"name": "root"},
            {"name": "body", "parent": "root"},
            {"name": "head", "parent": "body", "y": 72},
            {"name": "hat", "parent": "head", "y": 24},
            {"name": "arm", "parent": "body", "x": 16, "y": 60},
        ],
        [
            {"name": "robe", "bone": "body", "attachment": "robe"},
            {"name": "head", "bone": "head", "attachment": "head"},
            {"name": "hat", "bone": "hat", "attachment": "hat"},
            {"name": "arm", "bone": "arm", "attachment": "arm"},
        ],
        {
            "robe": {"robe": {"y": 36, "width": 48, "height": 72}},
            "head": {"head": {"y": 14, "width": 32, "height": 32}},
            "hat": {"hat": {"y": 8, "width": 40, "height": 24}},
            "arm": {"arm": {"y": -18, "width": 12, "height": 40}},
        },
        {
            "idle": {"bones": {
                "body": scale((0, 1, 1), (1.0, 1, 1.03), (2.0, 1, 1)),
                "head": rotate((0, 0), (1.0, 3), (2.0, 0)),
            }},
            "talk": {"bones": {
                "head": rotate((0, 0), (0.2, 8), (0.4, -4), (0.6, 8), (0.8, -4), (1.0, 0)),
                "arm": rotate((0, 0), (0.25, 110), (0.5, 90), (0.75, 110), (1.0, 0)),
            }},
        })


def write_flag():
    """The flag: a mast with a red and yellow banner of three pieces; "wave" swings them in turn."""
    write_skeleton(
        "a3_flag", {"x": -6, "y": 0, "width": 110, "height": 200},
        [
            {"name": "root"},
            {"name": "cloth1", "parent": "root", "x": 6, "y": 170},
            {"name": "cloth2", "parent": "cloth1", "x": 32},
            {"name": "cloth3", "parent": "cloth2", "x": 32},
        ],
        [
            {"name": "mast", "bone": "root", "attachment": "mast"},
            {"name": "cloth1", "bone": "cloth1", "attachment": "cloth"},
            {"name": "cloth2", "bone": "cloth2", "attachment": "cloth"},
            {"name": "cloth3", "bone": "cloth3", "attachment": "cloth_end"},
        ],
        {
            "mast": {"mast": {"y": 100, "width": 12, "height": 200}},
            "cloth1": {"cloth": {"x": 16, "width": 34, "height": 48}},
            "cloth2": {"cloth": {"x": 16, "width": 34, "height": 48}},
            "cloth3": {"cloth_end": {"x": 16, "width": 32, "height": 48}},
        },
        {"wave": {"bones": {"cloth1": wave(5, 0.0), "cloth2": wave(10, 0.15), "cloth3": wave(16, 0.3)}}})


def write_door():
    """The door: a stone arch whose leaf hangs on its left hinge; "closed" holds it shut, "open"
    swings it open onto the light beyond."""
    write_skeleton(
        "a3_door", {"x": -56, "y": 0, "width": 112, "height": 160},
        [
            {"name": "root"},
            {"name": "leaf", "parent": "root", "x": -40},
        ],
        [
            {"name": "doorway", "bone": "root", "attachment": "doorway"},
            {"name": "leaf", "bone": "leaf", "attachment": "leaf"},
            {"name": "frame", "bone": "root", "attachment": "frame"},
        ],
        {
            "doorway": {"doorway": {"y": 64, "width": 80, "height": 128}},
            "leaf": {"leaf": {"x": 40, "y": 64, "width": 80, "height": 128}},
            "frame": {"frame": {"y": 80, "width": 112, "height": 160}},
        },
        {
            "closed": {"bones": {"leaf": scale((0, 1, 1))}},
            "open": {"bones": {"leaf": scale((0, 1, 1), (0.8, 0.12, 1))}},
        })


# ---- The keeper's lines --------------------------------------------------------------------

RATE = 22050


def spoken_line(syllables):
    """A phrase of voiced syllables, each (start Hz, end Hz, seconds): a pitch glide through
    three harmonics under a soft attack and release, with a short pause after each."""
    out = bytearray()
    phase = 0.0
    for start, end, seconds in syllables:
        count = int(RATE * seconds)
        for n in range(count):
            t = n / count
            envelope = min(1.0, t / 0.15, (1.0 - t) / 0.3)
            frequency = start + (end - start) * t
            phase += 2 * math.pi * frequency / RATE
            value = 0.6 * math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
            out.extend(struct.pack("<h", int(32767 * 0.35 * envelope * value)))
        out.extend(bytes(2 * int(RATE * 0.05)))
    return bytes(out)


LINES = {
    # "Beware the storm!"
    "keeper_beware": [(190, 230, 0.18), (230, 210, 0.14), (250, 180, 0.30)],
    # "Mind the lightning, traveller."
    "keeper_mind": [(200, 200, 0.14), (220, 240, 0.16), (240, 200, 0.14), (210, 190, 0.12), (200, 160, 0.28)],
}


def crack(seconds=0.3):
    """The crack of a lightning bolt: a noise burst that dies away, rough at its start."""
    count = int(RATE * seconds)
    seed = 4242
    out = bytearray()
    for n in range(count):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        envelope = (1.0 - n / count) ** 3
        out.extend(struct.pack("<h", int(32767 * 0.5 * envelope * noise)))
    return bytes(out)


def write_sounds():
    for name, syllables in LINES.items():
        write_mp3(os.path.join(ROOT, "sounds", name + ".mp3"), spoken_line(syllables), RATE)
    write_mp3(os.path.join(ROOT, "sounds", "a3_crack.mp3"), crack(), RATE)


def main():
    write_pictures()
    write_page()
    write_keeper()
    write_flag()
    write_door()
    write_sounds()


main()
