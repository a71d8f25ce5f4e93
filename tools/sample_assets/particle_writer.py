"""The particle list writer of the sample asset scripts: property lists of the framework's
particle keys, from defaults that every effect shares and the values that make it its own."""


def particle_list(values):
    """A particle property list of the framework's keys; every effect draws the shared spark."""
    base = {
        "emitterType": 0, "maxParticles": 40, "duration": -1.0, "particleLifespan": 0.8,
        "particleLifespanVariance": 0.2, "angle": 90.0, "angleVariance": 180.0, "speed": 30.0,
        "speedVariance": 10.0, "gravityx": 0.0, "gravityy": 0.0, "sourcePositionVariancex": 16.0,
        "sourcePositionVariancey": 24.0, "startParticleSize": 16.0, "startParticleSizeVariance": 4.0,
        "finishParticleSize": 6.0, "blendFuncSource": 770, "blendFuncDestination": 1,
        "textureFileName": "spark.png",
    }
    base.update(values)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key in sorted(base):
        value = base[key]
        if isinstance(value, str):
            lines.append("  <key>%s</key><string>%s</string>" % (key, value))
        elif isinstance(value, int):
            lines.append("  <key>%s</key><integer>%d</integer>" % (key, value))
        else:
            lines.append("  <key>%s</key><real>%g</real>" % (key, value))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def colours(prefix, r, g, b, a):
    """The four colour keys that begin with prefix ("startColor", "finishColorVariance", ...)."""
    return {prefix + "Red": r, prefix + "Green": g, prefix + "Blue": b, prefix + "Alpha": a}


def merge(*parts):
    """One dictionary of the parts' keys, later parts winning."""
    out = {}
    for part in parts:
        out.update(part)
    return out
