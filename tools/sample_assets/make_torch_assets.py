#!/usr/bin/env python3
"""Writes the standing torch of level A1 into data/ (run from the repository root; the outputs
are committed): its picture, img/torch.png, an iron fire bowl on a wooden pole with a foot,
and its flame, particles/torch_flame.plist, a list whose emitter sits in the bowl."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from particle_writer import colours, merge, particle_list  # noqa: E402
from png_writer import write_png  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else "data"
RES = os.path.join(ROOT, "r1280x800")
CLEAR = (0, 0, 0, 0)

WIDTH, HEIGHT = 32, 112
BOWL_TOP, BOWL_BOTTOM = 6, 22     # rows of the fire bowl
FOOT_TOP = 102                    # rows of the foot, down to the bottom


def torch(x, y):
    """A 32 x 112 torch: embers glowing in a bowl that widens upwards, a rim, a pole of wood
    with a lighter left edge and darker rings, and a flat iron foot."""
    cx = 15.5
    if y < BOWL_TOP:
        # Embers heaped above the rim.
        return (255, 170, 40, 255) if abs(x - cx) < 9 - (BOWL_TOP - y) else CLEAR
    if y < BOWL_BOTTOM:
        half = 15 - (y - BOWL_TOP) * 8 / (BOWL_BOTTOM - BOWL_TOP)
        if abs(x - cx) > half:
            return CLEAR
        if y < BOWL_TOP + 3:
            return (150, 150, 160, 255)
        return (70, 70, 80, 255) if abs(x - cx) > half - 2 else (95, 95, 105, 255)
    if y >= FOOT_TOP:
        half = 6 + (y - FOOT_TOP)
        if abs(x - cx) > half:
            return CLEAR
        return (60, 60, 70, 255) if y == HEIGHT - 1 or abs(x - cx) > half - 1 else (90, 90, 100, 255)
    if abs(x - cx) > 3.5:
        return CLEAR
    if (y - BOWL_BOTTOM) % 26 in (0, 1):
        return (60, 35, 20, 255)
    return (170, 115, 60, 255) if x < cx - 1 else (120, 75, 35, 255)


# The flame: yellow sparks that rise from the bowl, shrink and turn red as they die, blended by
# their alpha so that they keep their colours over the bright sky. The emitter sits at the
# bowl's top, seen from the picture's centre.
FLAME = merge(colours("startColor", 1.0, 0.85, 0.3, 1.0), colours("startColorVariance", 0.0, 0.15, 0.1, 0.0),
              colours("finishColor", 0.9, 0.2, 0.0, 0.0),
              {"maxParticles": 60, "particleLifespan": 0.7, "particleLifespanVariance": 0.25, "angle": 90.0,
               "angleVariance": 12.0, "speed": 45.0, "speedVariance": 15.0, "gravityy": 40.0,
               "sourcePositionVariancex": 9.0, "sourcePositionVariancey": 2.0, "startParticleSize": 22.0,
               "startParticleSizeVariance": 6.0, "finishParticleSize": 4.0,
               "blendFuncDestination": 771, "emitterx": 0.0, "emittery": float(HEIGHT // 2 - BOWL_TOP)})


def main():
    write_png(os.path.join(RES, "img", "torch.png"), WIDTH, HEIGHT, torch)
    with open(os.path.join(RES, "particles", "torch_flame.plist"), "w") as out:
        out.write(particle_list(FLAME))


main()
