"""The water mill of the scenery: assets/templates/FieldMill.json.

A stone-and-timber mill house with a red gable roof and a paddle wheel on its +x side. The
wheel carries the MillRotator, which turns an object about its own right axis, so the wheel's
axle lies along x: place the mill unturned (or turned half round), with its wheel in a river
that flows along z. From the battle and map cameras, which look along z from above, the wheel's
paddles are seen rising out of the water and dipping back.
"""

import math

from figure_json import group, part as m

CUBE, SPHERE, CYLINDER, CONE, CAPSULE = 0, 1, 2, 3, 4

STONE = ("MillStone", (0.66, 0.62, 0.56, 1))
TIMBER = ("MillTimber", (0.82, 0.72, 0.52, 1))
BEAM = ("MillBeam", (0.42, 0.28, 0.16, 1))
ROOF = ("MillRoof", (0.72, 0.24, 0.16, 1))
WHEEL = ("MillWheel", (0.5, 0.34, 0.2, 1))
DOOR = ("MillDoor", (0.3, 0.2, 0.12, 1))


def wheel(speed):
    parts = [
        m("Axle", CYLINDER, (-0.1, 0, 0), (0.14, 0.5, 0.14), BEAM, rot=(0, 0, 90)),
        m("RimIn", CYLINDER, (-0.3, 0, 0), (1.6, 0.03, 1.6), WHEEL, rot=(0, 0, 90)),
        m("RimOut", CYLINDER, (0.3, 0, 0), (1.6, 0.03, 1.6), WHEEL, rot=(0, 0, 90)),
    ]
    for i in range(8):
        a = 2 * math.pi * i / 8
        deg = 360 * i / 8
        parts.append(m("Paddle%d" % (i + 1), CUBE, (0, 0.68 * math.cos(a), 0.68 * math.sin(a)),
                       (0.68, 0.3, 0.06), WHEEL, rot=(-deg, 0, 0)))
        parts.append(m("Spoke%d" % (i + 1), CUBE, (0, 0.34 * math.cos(a), 0.34 * math.sin(a)),
                       (0.06, 0.68, 0.06), BEAM, rot=(-deg, 0, 0)))
    return group("Wheel", (1.15, 0.55, 0), parts,
                 components=[{"type": "MillRotator", "fields": {"speed": speed}}])


def mill(speed=0.8):
    parts = [
        m("Footing", CUBE, (0, 0.3, 0), (1.5, 0.6, 1.7), STONE),
        m("Walls", CUBE, (0, 1.05, 0), (1.4, 0.9, 1.6), TIMBER),
        m("Beam1", CUBE, (-0.7, 1.05, -0.8), (0.08, 0.9, 0.08), BEAM),
        m("Beam2", CUBE, (0.7, 1.05, -0.8), (0.08, 0.9, 0.08), BEAM),
        m("Beam3", CUBE, (-0.7, 1.05, 0.8), (0.08, 0.9, 0.08), BEAM),
        m("Beam4", CUBE, (0.7, 1.05, 0.8), (0.08, 0.9, 0.08), BEAM),
        m("Lintel", CUBE, (0, 1.48, -0.81), (1.44, 0.08, 0.06), BEAM),
        # A gable roof: a box turned a quarter on its edge, its lower half inside the walls.
        m("Roof", CUBE, (0, 1.5, 0), (1.6, 1.18, 1.18), ROOF, rot=(45, 0, 0)),
        m("Chimney", CUBE, (-0.4, 2.0, 0.35), (0.2, 0.6, 0.2), STONE),
        m("Door", CUBE, (0, 0.55, -0.86), (0.36, 0.6, 0.04), DOOR),
        m("Window", CUBE, (0.35, 1.1, -0.81), (0.24, 0.24, 0.03), ("MillWindow", (0.95, 0.85, 0.45, 1))),
        m("Sack1", CAPSULE, (-0.5, 0.18, -1.05), (0.22, 0.16, 0.2), ("MillSack", (0.85, 0.8, 0.62, 1))),
        m("Sack2", CAPSULE, (-0.2, 0.16, -1.1), (0.2, 0.14, 0.2), ("MillSack", (0.85, 0.8, 0.62, 1))),
        wheel(speed),
    ]
    return {
        "name": "Mill",
        "components": [
            {"type": "AudioSource", "fields": {"clip": "MillCreak", "volume": 0.12, "loop": True, "playOnAwake": True}},
        ],
        "children": parts,
    }
