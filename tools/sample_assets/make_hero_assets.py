#!/usr/bin/env python3
"""Writes the hero's skeleton (armatures/hero.json, hero.atlas and its page hero.png), the
particle lists of the hero's effects (particles/run_clouds, teleportalstart, fireskin, defense
and electro) and the portal's glow picture (particles/glow.png) into data/ (run from the
repository root; the outputs are committed). The skeleton holds every animation the game plays
on its hero. Each effect has a colour of its own, so a picture of the level tells them apart."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from particle_writer import colours, merge, particle_list  # noqa: E402
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
RES = os.path.join(ROOT, "r1280x800")


# ---- Skeleton ------------------------------------------------------------------------------

# Page cells: (name, x, y, width, height, pixel function of the cell's own x, y).
def _head(x, y):
    inside = math.hypot(x - 15.5, y - 15.5) <= 15.5
    eye = y in (12, 13) and x in (19, 20, 25, 26)
    if not inside:
        return (0, 0, 0, 0)
    return (30, 30, 40, 255) if eye else (250, 205, 160, 255)


def _torso(x, y):
    border = x < 3 or x >= 29 or y < 3 or y >= 37
    return (20, 60, 130, 255) if border else (40, 110, 220, 255)


def _limb(x, y):
    border = x < 2 or x >= 14 or y < 2 or y >= 30
    return (60, 40, 30, 255) if border else (200, 70, 50, 255)


CELLS = [
    ("head", 0, 0, 32, 32, _head),
    ("torso", 32, 0, 32, 40, _torso),
    ("limb", 64, 0, 16, 32, _limb),
]
PAGE_W, PAGE_H = 128, 64


def write_page():
    def pixel(x, y):
        for _, cx, cy, w, h, draw in CELLS:
            if cx <= x < cx + w and cy <= y < cy + h:
                return draw(x - cx, y - cy)
        return (0, 0, 0, 0)

    write_png(os.path.join(RES, "armatures", "hero.png"), PAGE_W, PAGE_H, pixel)
    lines = ["", "hero.png", "size: %d,%d" % (PAGE_W, PAGE_H), "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for name, cx, cy, w, h, _ in CELLS:
        lines += [name, "  rotate: false", "  xy: %d, %d" % (cx, cy), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    with open(os.path.join(RES, "armatures", "hero.atlas"), "w") as out:
        out.write("\n".join(lines) + "\n")


def rotate(*keys):
    """Rotation keys from (time, angle) pairs."""
    return {"rotate": [{"time": t, "angle": a} for t, a in keys]}


def translate(*keys):
    return {"translate": [{"time": t, "x": x, "y": y} for t, x, y in keys]}


def scale(*keys):
    return {"scale": [{"time": t, "x": x, "y": y} for t, x, y in keys]}


def tint(slot, *keys):
    """Colour keys of a slot from (time, "rrggbbaa") pairs."""
    return {slot: {"color": [{"time": t, "color": c} for t, c in keys]}}


# Every animation the game plays on its hero; each plays once in a second or less, so a wait
# for one ends soon.
ANIMATIONS = {
    "idle": {"bones": {"torso": translate((0, 0, 0), (0.5, 0, 2), (1.0, 0, 0))}},
    "walk": {"bones": {
        "leg_l": rotate((0, 20), (0.25, -20), (0.5, 20)),
        "leg_r": rotate((0, -20), (0.25, 20), (0.5, -20)),
        "arm_l": rotate((0, -15), (0.25, 15), (0.5, -15)),
        "arm_r": rotate((0, 15), (0.25, -15), (0.5, 15)),
    }},
    # The run cycle: long strides with the arms swinging against the legs, the body leaning
    # into the run and bouncing twice a cycle, as each foot pushes off.
    "run": {"bones": {
        "torso": rotate((0, -12), (0.4, -12)),
        "hip": translate((0, 0, 0), (0.1, 0, 5), (0.2, 0, 0), (0.3, 0, 5), (0.4, 0, 0)),
        "leg_l": rotate((0, 45), (0.2, -40), (0.4, 45)),
        "leg_r": rotate((0, -40), (0.2, 45), (0.4, -40)),
        "arm_l": rotate((0, -50), (0.2, 45), (0.4, -50)),
        "arm_r": rotate((0, 45), (0.2, -50), (0.4, 45)),
    }},
    # The jump: a crouch to push off, then the body stretches up with both arms raised and the
    # legs tucked under it for the rise.
    "tarvel_jump": {"bones": {
        "hip": translate((0, 0, 0), (0.08, 0, -8), (0.25, 0, 6), (0.5, 0, 4)),
        "leg_l": rotate((0, 0), (0.08, 30), (0.25, 60), (0.5, 50)),
        "leg_r": rotate((0, 0), (0.08, -10), (0.25, 30), (0.5, 20)),
        "arm_l": rotate((0, 0), (0.08, 30), (0.25, -160), (0.5, -150)),
        "arm_r": rotate((0, 0), (0.08, -30), (0.25, 160), (0.5, 150)),
    }},
    # The way down to a landing: the legs come out of the tuck and reach for the ground, a little
    # apart and with the knees soft, and the arms spread to balance; the pose then holds.
    "tarvel_land": {"bones": {
        "hip": translate((0, 0, 4), (0.3, 0, -2), (0.5, 0, -2)),
        "torso": rotate((0, -5), (0.3, 6), (0.5, 6)),
        "leg_l": rotate((0, 45), (0.3, 18), (0.5, 18)),
        "leg_r": rotate((0, 20), (0.3, -14), (0.5, -14)),
        "arm_l": rotate((0, -150), (0.3, -95), (0.5, -95)),
        "arm_r": rotate((0, 150), (0.3, 95), (0.5, 95)),
    }},
    "tarvel_complete": {"bones": {
        "arm_l": rotate((0, 0), (0.3, -150), (0.8, -150)),
        "arm_r": rotate((0, 0), (0.3, 150), (0.8, 150)),
        "hip": translate((0, 0, 0), (0.4, 0, 10), (0.8, 0, 0)),
    }},
    "needmoney": {"bones": {"head": rotate((0, 0), (0.15, 20), (0.3, -20), (0.45, 20), (0.6, 0))}},
    "needenergy": {"bones": {"torso": scale((0, 1, 1), (0.2, 1, 0.85), (0.5, 1, 1))}},
    "tarvel_bigdamage": {
        "bones": {"hip": rotate((0, 0), (0.1, -25), (0.5, 0))},
        "slots": tint("torso", (0, "ffffffff"), (0.1, "ff4040ff"), (0.5, "ffffffff")),
    },
    "tarvel_again": {"bones": {"hip": scale((0, 0.2, 0.2), (0.6, 1, 1))}},
    "tarvel_die": {
        "bones": {"hip": rotate((0, 0), (0.6, 90))},
        "slots": tint("head", (0, "ffffffff"), (0.8, "ffffff00")),
    },
}


# The hip's height over the node's point: the legs hang 32 points under the hip, so the feet
# meet the bottom of the hero's 80-point-tall body box around the node's point.
HIP_Y = -8


def write_skeleton():
    skeleton = {
        "skeleton": {"hash": "sample-hero", "spine": "3.8.99", "x": -24, "y": HIP_Y - 32, "width": 48, "height": 112,
                     "images": "./"},
        "bones": [
            {"name": "root"},
            {"name": "hip", "parent": "root", "y": HIP_Y},
            {"name": "torso", "parent": "hip"},
            {"name": "head", "parent": "torso", "y": 38},
            {"name": "arm_l", "parent": "torso", "x": -18, "y": 34},
            {"name": "arm_r", "parent": "torso", "x": 18, "y": 34},
            {"name": "leg_l", "parent": "hip", "x": -8},
            {"name": "leg_r", "parent": "hip", "x": 8},
        ],
        "slots": [
            {"name": "leg_l", "bone": "leg_l", "attachment": "limb"},
            {"name": "leg_r", "bone": "leg_r", "attachment": "limb"},
            {"name": "arm_l", "bone": "arm_l", "attachment": "limb"},
            {"name": "arm_r", "bone": "arm_r", "attachment": "limb"},
            {"name": "torso", "bone": "torso", "attachment": "torso"},
            {"name": "head", "bone": "head", "attachment": "head"},
        ],
        "skins": [{"name": "default", "attachments": {
            "leg_l": {"limb": {"y": -16, "width": 16, "height": 32}},
            "leg_r": {"limb": {"y": -16, "width": 16, "height": 32}},
            "arm_l": {"limb": {"y": -14, "width": 16, "height": 32}},
            "arm_r": {"limb": {"y": -14, "width": 16, "height": 32}},
            "torso": {"torso": {"y": 20, "width": 32, "height": 40}},
            "head": {"head": {"y": 16, "width": 32, "height": 32}},
        }}],
        "animations": ANIMATIONS,
    }
    with open(os.path.join(RES, "armatures", "hero.json"), "w") as out:
        json.dump(skeleton, out, indent=1, sort_keys=True)
        out.write("\n")


# ---- Particle lists ------------------------------------------------------------------------

EFFECTS = {
    # Grey dust kicked up behind the feet.
    "run_clouds": merge(colours("startColor", 0.8, 0.8, 0.75, 0.8), colours("finishColor", 0.6, 0.6, 0.6, 0.0),
                        {"gravityy": 20.0, "angle": 90.0, "angleVariance": 60.0, "sourcePositionVariancey": 2.0,
                         "particleLifespan": 0.5, "blendFuncDestination": 771}),
    # A violet glow around the hero while it holds a respawn point: one soft disc at a time,
    # standing still on the hero and fading before the next.
    "teleportalstart": merge(colours("startColor", 0.7, 0.3, 1.0, 1.0), colours("finishColor", 0.4, 0.1, 0.8, 0.2),
                             {"angle": 90.0, "angleVariance": 0.0, "speed": 0.0, "speedVariance": 0.0,
                              "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
                              "startParticleSizeVariance": 0.0, "finishParticleSize": -1.0,
                              "particleLifespanVariance": 0.0, "textureFileName": "glow.png"}),
    # Orange flames around the body.
    "fireskin": merge(colours("startColor", 1.0, 0.55, 0.1, 1.0), colours("finishColor", 1.0, 0.2, 0.0, 0.0),
                      colours("finishColorVariance", 1.0, 0.3, 0.0, 0.0), {"gravityy": 40.0}),
    # A blue shell; its strength shows as the alpha of its colours.
    "defense": merge(colours("startColor", 0.3, 0.6, 1.0, 1.0), colours("finishColor", 0.2, 0.4, 1.0, 0.0),
                     colours("finishColorVariance", 0.2, 0.5, 1.0, 0.0),
                     {"rotationStart": 0.0, "rotationEnd": -50.0, "speed": 10.0}),
    # Yellow sparks.
    "electro": merge(colours("startColor", 1.0, 1.0, 0.3, 1.0), colours("finishColor", 1.0, 1.0, 0.8, 0.0),
                     colours("finishColorVariance", 0.9, 0.9, 0.2, 0.0), {"speed": 80.0, "particleLifespan": 0.3}),
}


# The portal's glow: a disc that fades from a white-violet middle to nothing at GLOW_REACH of
# the picture's half width, so the glow drawn around the hero's middle stays above its feet.
GLOW_SIZE = 64
GLOW_REACH = 0.5


def glow_pixel(x, y):
    half = GLOW_SIZE / 2.0
    r = math.hypot(x + 0.5 - half, y + 0.5 - half) / (half * GLOW_REACH)
    if r >= 1.0:
        return (0, 0, 0, 0)
    fade = 1.0 - r * r
    return (int(200 + 55 * fade), int(140 + 100 * fade), 255, int(round(255 * fade)))


def write_particles():
    for name, values in EFFECTS.items():
        with open(os.path.join(RES, "particles", name + ".plist"), "w") as out:
            out.write(particle_list(values))
    write_png(os.path.join(RES, "particles", "glow.png"), GLOW_SIZE, GLOW_SIZE, glow_pixel)


def main():
    write_page()
    write_skeleton()
    write_particles()


main()
