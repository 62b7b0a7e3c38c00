#!/usr/bin/env python3
"""Writes the campaign's level scenes, assets/scenes/Level1.json .. Level8.json, from the
designs below: each level's field (size, keep, the arc of the spawn circle its enemies come
from, the building rectangle, and its obstacles drawn as shapes), its coins and its waves.

Run it from anywhere after changing a design (or after a rebase that touched the shared
scenery templates):  python3 scripts/levels/make_levels.py
Every written file opens with a comment giving the level's map as text:
  .  open ground        ~  water        =  bridge (open)     #  cliff
  T  broadleaf tree     P  pine         R  ruin              o  boulder
  K  the keep           :  building rectangle (open ground inside it)
  *  a point of the spawn arc

Standard library only. The output depends on nothing but this file (a fixed seed per level
places the scenery), so running it twice gives the same files.
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "assets", "scenes")

# ---------------------------------------------------------------------------------------------
# Shapes that draw obstacles onto a field. A field is a dict {(x, z): char}; missing = open.


def river(field, n, path, width=2, bridges=()):
    """Water along a polyline of (x, z) points, `width` cells across; cells of a bridge stay
    open (marked '=')."""
    for (x0, z0), (x1, z1) in zip(path, path[1:]):
        steps = int(max(abs(x1 - x0), abs(z1 - z0)) * 4) + 1
        for s in range(steps + 1):
            t = s / steps
            cx, cz = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            for dx in range(width):
                for dz in range(width):
                    x = math.floor(cx - (width - 1) / 2 + dx + 0.5)
                    z = math.floor(cz - (width - 1) / 2 + dz + 0.5)
                    if 0 <= x < n and 0 <= z < n:
                        field[(x, z)] = "~"
    for (bx0, bz0, bx1, bz1) in bridges:
        for x in range(bx0, bx1 + 1):
            for z in range(bz0, bz1 + 1):
                if field.get((x, z)) == "~":
                    field[(x, z)] = "="


def rect(field, x0, z0, x1, z1, char):
    for x in range(x0, x1 + 1):
        for z in range(z0, z1 + 1):
            field[(x, z)] = char


def scatter(field, rng, n, count, chars, area, keep_clear):
    """`count` single obstacles drawn from `chars` at random open cells of `area`
    (x0, z0, x1, z1), none on a cell `keep_clear` refuses."""
    x0, z0, x1, z1 = area
    placed = tries = 0
    while placed < count and tries < count * 50:
        tries += 1
        x, z = rng.randint(x0, x1), rng.randint(z0, z1)
        if (x, z) in field or keep_clear(x, z):
            continue
        field[(x, z)] = rng.choice(chars)
        placed += 1


def clusters(field, rng, n, count, size, chars, area, keep_clear):
    """`count` clumps of about `size` obstacles each (ruined walls, thickets)."""
    x0, z0, x1, z1 = area
    for _ in range(count):
        cx, cz = rng.randint(x0, x1), rng.randint(z0, z1)
        for _ in range(size):
            x, z = cx + rng.randint(-1, 1), cz + rng.randint(-1, 1)
            if 0 <= x < n and 0 <= z < n and (x, z) not in field and not keep_clear(x, z):
                field[(x, z)] = rng.choice(chars)
            cx, cz = x if 0 <= x < n else cx, z if 0 <= z < n else cz


def forest(field, rng, n, density, clearings, lanes, keep_clear):
    """Trees over the whole field but the clearings (circles (x, z, r)) and the lanes (polylines
    two cells wide) that wind between them."""
    open_cells = set()
    for (cx, cz, r) in clearings:
        for x in range(n):
            for z in range(n):
                if (x - cx) ** 2 + (z - cz) ** 2 <= r * r:
                    open_cells.add((x, z))
    for path in lanes:
        for (x0, z0), (x1, z1) in zip(path, path[1:]):
            steps = max(abs(x1 - x0), abs(z1 - z0)) * 4 + 1
            for s in range(steps + 1):
                t = s / steps
                cx, cz = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
                for dx in (-1, 0, 1):
                    for dz in (-1, 0, 1):
                        open_cells.add((int(round(cx)) + dx, int(round(cz)) + dz))
    for x in range(n):
        for z in range(n):
            if (x, z) in open_cells or (x, z) in field or keep_clear(x, z):
                continue
            if rng.random() < density:
                field[(x, z)] = "T" if rng.random() < 0.55 else "P"


# ---------------------------------------------------------------------------------------------
# The campaign. Angles of the spawn arc in degrees from +x towards +z (+z is the far side of the
# field as the camera first looks at it). Groups: (count, seconds before each, enemy), and for
# a group that comes from an arc of its own, that arc (from, to) as a fourth item.


def L(count, every, enemy, arc=None):
    return (count, every, enemy) if arc is None else (count, every, enemy, tuple(arc))


def stronger(waves, factor, pace=1.0):
    """The waves with every group's count multiplied by `factor` (rounded, at least 1) and
    every delay by `pace`: the knobs that set a level's difficulty and length once its mix of
    enemies is right."""
    return [([(max(1, int(g[0] * factor + 0.5)), round(g[1] * pace, 2)) + tuple(g[2:])
              for g in groups], relax) for groups, relax in waves]


def more(waves, boost):
    """The waves with the counts of the kinds in `boost` ({enemy: factor}) multiplied: the knob
    that makes a level ask harder for a kind's counter."""
    return [([(max(1, int(g[0] * boost.get(g[2], 1) + 0.5)),) + tuple(g[1:]) for g in groups],
             relax) for groups, relax in waves]


def sides(count, every, enemy, arcs, chunk=3):
    """`count` enemies that come from the arcs in turn, `chunk` at a time from each: a wave
    that presses on two sides at once."""
    groups, k = [], 0
    while count > 0:
        n = min(chunk, count)
        arc = arcs[k % len(arcs)]
        groups.append(L(n, every, enemy, arc))
        count -= n
        k += 1
    return groups


LEVELS = []


def design(**kw):
    """A level's design with its keep-clear rule, which shapes consult: no obstacle on or next
    to the spawn arc (or the second arcs listed in `arcs`), or on the keep and its yard."""
    d = dict(kw)
    arc = set()
    for a in [d["arc"]] + list(d.get("arcs", [])):
        arc |= arc_points(d, a)
    kx, kz = d["keep"]

    def clear(x, z):
        if abs(x - kx) <= 2 and abs(z - kz) <= 2:
            return True
        return any(abs(ax - x) <= 1 and abs(az - z) <= 1 for (ax, az) in arc)

    d["clear"] = clear
    return d


def level(fn):
    LEVELS.append(fn)
    return fn


@level
def meadow():
    d = design(name="Level1", title="Green Meadow", n=18, keep=(9, 3), radius=13, arc=(50, 130),
             build=(2, 1, 15, 9), coins=400, strength=1.0, seed=11,
             hint="Goblins come over the meadow from the north: build beside their way in.",
             about="an open meadow with a few trees and boulders; enemies come from the north")
    f = {}
    rng = random.Random(d["seed"])
    clusters(f, rng, d["n"], 3, 3, "TTo", (2, 5, 15, 10), d["clear"])
    d["field"] = f
    d["waves"] = [
        ([L(4, 2.5, "Goblin")], 14),
        ([L(6, 2.0, "Goblin")], 14),
        ([L(5, 1.8, "Goblin"), L(1, 3, "Orc")], 15),
        ([L(2, 4, "Orc"), L(6, 1.5, "Goblin")], 14),
        ([L(8, 1.4, "Goblin"), L(2, 3, "Orc")], 14),
        ([L(3, 3, "Orc"), L(8, 1.2, "Goblin")], 0),
    ]
    return d


@level
def ford():
    d = design(name="Level2", title="Millbrook Ford", n=22, keep=(11, 3), radius=17, arc=(55, 125),
             build=(1, 1, 20, 14), coins=420, strength=1.0, seed=22,
             hint="The brook is crossed only at the ford's bridge: hold the far bank.",
             about="a brook across the whole field, crossed at one bridge; enemies from the north")
    f = {}
    river(f, d["n"], [(-1, 12), (6, 12), (11, 11), (16, 12), (22, 12)], 2,
          bridges=[(10, 9, 11, 13)])
    rng = random.Random(d["seed"])
    scatter(f, rng, d["n"], 6, "TPo", (1, 14, 20, 15), d["clear"])
    scatter(f, rng, d["n"], 5, "To", (1, 5, 20, 9), d["clear"])
    d["field"] = f
    # The brook runs on west of the fence, where a mill race turns a water mill.
    d["extra"] = [
        box("Shore", (-5.5, 0.015, 12.5), (10, 0.02, 2.5), "FieldShore", shadows=False),
        box("River", (-5.5, 0.03, 12.5), (10, 0.02, 2.04), "FieldWater", shadows=False),
        box("MillRaceShore", (-2.85, 0.02, 15.0), (1.9, 0.02, 3.6), "FieldShore", shadows=False),
        box("MillRace", (-2.85, 0.035, 14.8), (1.3, 0.02, 3.4), "FieldWater", shadows=False),
        {"id": "mill", "template": "$FieldMill", "position": [-4.1, 0, 15.5]},
    ]
    d["waves"] = [
        ([L(6, 2.2, "Goblin")], 12),
        ([L(4, 1.5, "Wolf"), L(4, 2, "Goblin")], 12),
        ([L(6, 1.5, "Goblin"), L(2, 3, "Orc")], 14),
        ([L(6, 1.2, "Wolf"), L(3, 3, "Orc")], 14),
        ([L(10, 1.2, "Goblin"), L(4, 1, "Wolf")], 14),
        ([L(4, 2.5, "Orc"), L(6, 1, "Wolf")], 14),
        ([L(5, 2.5, "Orc"), L(10, 1, "Goblin")], 0),
    ]
    return d


@level
def ruins():
    d = design(name="Level3", title="Tumbled Stones", n=24, keep=(12, 12), radius=10,
             arc=(0, 360), build=(7, 7, 17, 17), coins=450, strength=1.0, seed=33,
             hint="The old fort's stones lie all around: enemies come from every side.",
             about="the ruins of a fort scattered round the keep; enemies from every side")
    f = {}
    rng = random.Random(d["seed"])
    clusters(f, rng, d["n"], 9, 4, "RRo", (4, 4, 20, 20), d["clear"])
    scatter(f, rng, d["n"], 8, "Ro", (3, 3, 21, 21), d["clear"])
    d["field"] = f
    d["waves"] = [
        ([L(8, 1.8, "Goblin")], 12),
        ([L(6, 1.2, "Wolf"), L(4, 1.5, "Goblin")], 12),
        ([L(4, 2.5, "Orc"), L(6, 1.2, "Goblin")], 14),
        ([L(8, 1.0, "Wolf"), L(3, 2.5, "Orc")], 14),
        ([L(1, 2, "Troll"), L(8, 1.0, "Goblin")], 14),
        ([L(5, 2.0, "Orc"), L(8, 0.8, "Wolf")], 14),
        ([L(2, 4, "Troll"), L(6, 1.5, "Orc"), L(8, 0.8, "Goblin")], 0),
    ]
    return d


@level
def clearings():
    d = design(name="Level4", title="Pinewood Clearings", n=28, keep=(14, 4), radius=20,
             arc=(55, 125), build=(1, 1, 26, 17), coins=900, build_period=30, strength=0.7, pace=1.0, seed=44,
             hint="Paths wind through the pinewood between clearings: build in the clearings.",
             about="a pinewood with clearings and winding paths; enemies from the north")
    f = {}
    rng = random.Random(d["seed"])
    forest(f, rng, d["n"], 0.8,
           clearings=[(14, 4, 5), (7, 10, 3), (21, 10, 3), (14, 15, 3), (5, 17, 2.5),
                      (23, 17, 2.5)],
           lanes=[[(14, 4), (7, 10), (5, 17), (8, 22)], [(14, 4), (21, 10), (23, 17), (20, 22)],
                  [(7, 10), (14, 15), (21, 10)], [(14, 15), (14, 22)]],
           keep_clear=d["clear"])
    d["field"] = f
    d["waves"] = [
        ([L(8, 1.6, "Goblin")], 12),
        ([L(6, 1.2, "Wolf"), L(3, 2.5, "Orc")], 12),
        ([L(10, 1.0, "Goblin"), L(4, 2.0, "Orc")], 14),
        ([L(2, 4, "Troll"), L(8, 1.0, "Wolf")], 14),
        ([L(6, 2.0, "Orc"), L(10, 0.8, "Goblin")], 14),
        ([L(10, 0.8, "Wolf"), L(2, 4, "Troll")], 14),
        ([L(3, 4, "Troll"), L(6, 1.5, "Orc")], 14),
        ([L(12, 0.7, "Goblin"), L(8, 0.8, "Wolf"), L(3, 3, "Troll")], 0),
    ]
    return d


@level
def gates():
    d = design(name="Level5", title="Twin Gates", n=30, keep=(15, 4), radius=18, arc=(40, 140),
             build=(1, 1, 28, 13), coins=600, build_period=22, strength=1.1, boost={"Shieldbearer": 1.5}, seed=55,
             hint="The old wall has two gates, far apart: cover both, or make them one.",
             about="an old wall across the field with two gates; shieldbearers join the raids")
    f = {}
    rect(f, 0, 10, 29, 11, "#")
    rect(f, 5, 10, 7, 11, ".")  # the west gate
    rect(f, 22, 10, 24, 11, ".")  # the east gate
    for k in [k for k, v in f.items() if v == "."]:
        del f[k]
    rng = random.Random(d["seed"])
    scatter(f, rng, d["n"], 8, "TPo", (1, 13, 28, 14), d["clear"])
    scatter(f, rng, d["n"], 6, "To", (1, 5, 28, 8), d["clear"])
    d["field"] = f
    d["waves"] = [
        ([L(10, 1.4, "Goblin")], 12),
        ([L(2, 3, "Shieldbearer"), L(6, 1.2, "Goblin")], 14),
        ([L(8, 1.0, "Wolf"), L(4, 2.5, "Orc")], 14),
        ([L(6, 2.5, "Shieldbearer"), L(2, 4, "Troll")], 14),
        ([L(12, 0.8, "Goblin"), L(6, 0.8, "Wolf")], 14),
        ([L(6, 2, "Orc"), L(6, 2.5, "Shieldbearer")], 14),
        ([L(3, 4, "Troll"), L(10, 0.8, "Wolf")], 14),
        ([L(8, 2, "Shieldbearer"), L(6, 1.5, "Orc"), L(2, 4, "Troll")], 14),
        ([L(12, 0.7, "Goblin"), L(8, 2, "Shieldbearer"), L(3, 3.5, "Troll")], 0),
    ]
    return d


@level
def pass_():
    d = design(name="Level6", title="Dragon's Teeth Pass", n=34, keep=(17, 4), radius=24,
             arc=(50, 130), build=(1, 1, 32, 11), coins=520, strength=1.1, pace=0.55, boost={"Shieldbearer": 3.5, "Wolf": 2}, seed=66,
             hint="The pass turns back on itself below the cliffs, but bats fly straight over them.",
             about="two cliff walls leave a long pass that doubles back; giant bats fly over it")
    f = {}
    rect(f, 0, 12, 33, 13, "#")
    rect(f, 0, 18, 33, 19, "#")
    for x in range(29, 32):  # the lower gap, at the east end
        for z in (12, 13):
            f.pop((x, z), None)
    for x in range(2, 5):  # the upper gap, at the west end
        for z in (18, 19):
            f.pop((x, z), None)
    rng = random.Random(d["seed"])
    scatter(f, rng, d["n"], 6, "o", (6, 14, 27, 17), d["clear"])
    scatter(f, rng, d["n"], 8, "Po", (1, 5, 32, 10), d["clear"])
    d["field"] = f
    d["waves"] = [
        ([L(10, 1.2, "Goblin")], 12),
        ([L(10, 0.9, "Wolf"), L(3, 2.5, "Orc")], 12),
        ([L(6, 2.2, "Shieldbearer"), L(8, 1.0, "Goblin")], 11),
        ([L(8, 1.0, "Bat"), L(8, 0.8, "Wolf")], 11),
        ([L(8, 1.8, "Orc"), L(6, 2.0, "Shieldbearer")], 11),
        ([L(20, 0.35, "Wolf"), L(10, 0.8, "Bat")], 11),
        ([L(4, 3.5, "Troll"), L(8, 2.0, "Shieldbearer")], 11),
        ([L(10, 1.5, "Orc"), L(12, 0.7, "Bat"), L(2, 4, "Troll")], 11),
        ([L(12, 1.4, "Shieldbearer"), L(5, 3, "Troll"), L(16, 0.35, "Wolf")], 11),
        ([L(1, 3, "Ogre"), L(14, 0.6, "Bat"), L(6, 2, "Orc")], 0),
    ]
    return d


@level
def moat():
    north, south, west = (45, 135), (225, 315), (150, 210)
    d = design(name="Level7", title="Moat of the Old Fort", n=36, keep=(18, 18), radius=15,
             arc=north, arcs=[south, west], build=(9, 9, 27, 27), coins=880, build_period=28,
             strength=0.92, boost={"Shieldbearer": 2}, seed=77,
             hint="The fort is stormed over both bridges at once; bats cross the moat, sappers stun towers.",
             about="a ring of water round the keep with two bridges; raids on both at once")
    f = {}
    ring = []
    for k in range(0, 73):
        a = math.radians(k * 5)
        ring.append((18 + 7 * math.cos(a), 18 + 7 * math.sin(a)))
    river(f, d["n"], ring, 2, bridges=[(17, 23, 19, 27), (17, 9, 19, 13)])
    # The old fort's fallen walls fill the island but for the keep's yard and the way between
    # the bridges: a maze on the island would serve both sides, so there is no room for one.
    for x in range(12, 25):
        for z in range(12, 25):
            r = math.hypot(x - 18, z - 18)
            if (x, z) not in f and 2.5 < r < 5.5 and not 17 <= x <= 19:
                f[(x, z)] = "R"
    rng = random.Random(d["seed"])
    clusters(f, rng, d["n"], 8, 4, "RRTo", (4, 4, 32, 32),
             lambda x, z: d["clear"](x, z) or 4.5 <= math.hypot(x - 18, z - 18) <= 10)
    d["field"] = f
    both = [north, south]
    d["waves"] = [
        ([L(12, 1.2, "Goblin")], 11),
        (sides(8, 1.0, "Wolf", both) + [L(3, 2.5, "Orc", south)], 11),
        (sides(6, 1.8, "Shieldbearer", both) + [L(8, 1.0, "Goblin")], 11),
        ([L(8, 1.0, "Bat", west)] + sides(8, 0.8, "Wolf", both), 11),
        (sides(8, 1.6, "Orc", both) + sides(8, 1.8, "Shieldbearer", both)
         + sides(4, 1.5, "Sapper", both), 11),
        (sides(16, 0.5, "Goblin", both) + [L(10, 0.7, "Bat", west)], 11),
        (sides(4, 3, "Troll", both) + sides(10, 1.6, "Shieldbearer", both)
         + sides(6, 1.5, "Sapper", both), 11),
        ([L(1, 3, "Ogre", south)] + sides(10, 1.2, "Orc", both) + [L(8, 0.8, "Bat", west)], 11),
        (sides(14, 0.5, "Wolf", both) + sides(10, 1.4, "Shieldbearer", both)
         + [L(3, 3, "Troll")], 11),
        (sides(10, 1.1, "Orc", both) + [L(14, 0.6, "Bat", west)], 11),
        ([L(1, 4, "Ogre"), L(1, 4, "Ogre", south)] + sides(10, 1.4, "Shieldbearer", both)
         + sides(4, 3, "Troll", both), 0),
    ]
    return d


@level
def ogre_road():
    east, west = (50, 75), (105, 130)
    d = design(name="Level8", title="The Warlord's Valley", n=40, keep=(20, 4), radius=28,
             arc=(50, 130), arcs=[east, west], build=(1, 1, 38, 23), coins=850, build_period=30,
             strength=1.2, pace=0.6, boost={"Shieldbearer": 2}, seed=88,
             hint="The warband comes down both passes at once, bats overhead, ogres last: use every trick.",
             about="a river, a cliff wall with two passes and a wood: everything at once")
    f = {}
    river(f, d["n"], [(-1, 20), (8, 19), (16, 21), (26, 19), (34, 20), (40, 19)], 2,
          bridges=[(6, 17, 8, 22), (30, 17, 32, 22)])
    rect(f, 0, 11, 39, 12, "#")
    for x in list(range(13, 16)) + list(range(25, 28)):
        for z in (11, 12):
            f.pop((x, z), None)
    rng = random.Random(d["seed"])
    clusters(f, rng, d["n"], 7, 4, "TPT", (2, 13, 37, 17), d["clear"])
    clusters(f, rng, d["n"], 5, 3, "Ro", (2, 5, 37, 9), d["clear"])
    scatter(f, rng, d["n"], 10, "TPo", (1, 22, 38, 23), d["clear"])
    d["field"] = f
    both = [east, west]
    d["waves"] = [
        ([L(12, 1.0, "Goblin")], 12),
        (sides(12, 0.7, "Wolf", both) + [L(4, 2, "Orc")], 12),
        (sides(5, 1.8, "Shieldbearer", both) + [L(10, 0.8, "Bat")], 10),
        ([L(4, 3, "Troll")] + sides(12, 0.6, "Wolf", both), 10),
        (sides(10, 1.4, "Orc", both) + sides(8, 1.6, "Shieldbearer", both)
         + sides(4, 1.5, "Sapper", both), 10),
        ([L(1, 3, "Ogre")] + sides(16, 0.5, "Goblin", both) + [L(10, 0.6, "Bat")], 10),
        (sides(5, 3, "Troll", both) + sides(12, 0.6, "Wolf", both), 10),
        (sides(10, 1.4, "Shieldbearer", both) + [L(14, 0.6, "Bat")], 10),
        ([L(2, 4, "Ogre")] + sides(14, 0.5, "Wolf", both) + sides(4, 3, "Troll", both), 10),
        (sides(20, 0.4, "Goblin", both) + sides(10, 1.2, "Shieldbearer", both)
         + sides(4, 1.5, "Sapper", both), 10),
        (sides(6, 2.5, "Troll", both) + [L(16, 0.5, "Bat")], 10),
        ([L(3, 5, "Ogre")] + sides(12, 1.2, "Shieldbearer", both) + sides(16, 0.5, "Wolf", both),
         0),
    ]
    return d


BUILD_PERIOD = 20  # seconds from Play to the first wave

# ---------------------------------------------------------------------------------------------
# Variants: each level's harder second way to play, offered on the map once the level is won,
# with a star of its own. Each is a rule of its own, worked out from the level's finished waves
# (after `stronger`), so a re-tuned level carries its variant along. A variant gives a name, its
# rule in a line, and what it changes: "waves" (groups (count, seconds, enemy) or, to come from
# an arc of their own, (count, seconds, enemy, (from, to))), "coins", "keepHealth" (of 100),
# "enemySpeed" or "killPay" (factors).

VARIANTS = {}


def variant(name):
    def wrap(fn):
        VARIANTS[name] = fn
        return fn
    return wrap


@variant("Level1")
def double_trouble(d):
    return {"name": "Double trouble", "rule": "Every group comes twice over, packed close.",
            "waves": [([(g[0] * 2, round(g[1] * 0.35, 2)) + tuple(g[2:]) for g in groups], relax)
                      for groups, relax in d["waves"]]}


@variant("Level2")
def thin_purse(d):
    return {"name": "Thin purse", "rule": "You start with a quarter of the coins.",
            "coins": d["coins"] // 4}


@variant("Level3")
def swift(d):
    return {"name": "Swift", "rule": "Every enemy runs 20% faster.", "enemySpeed": 1.2}


def in_place_of(waves, kinds, kind, factor=1.0, every=None):
    """The waves with the groups of `kinds` turned into `kind`, `factor` times as many, each
    from where its group came."""
    out = []
    for groups, relax in waves:
        turned = []
        for g in groups:
            if g[2] in kinds:
                t = max(g[1], every) if every else g[1]
                turned.append((int(math.ceil(g[0] * factor)), t, kind) + tuple(g[3:]))
            else:
                turned.append(g)
        out.append((turned, relax))
    return out


@variant("Level4")
def wolf_pack(d):
    return {"name": "Wolf pack", "rule": "Wolves run in the goblins' place, half again as many.",
            "waves": in_place_of(d["waves"], ("Goblin", "Wolf"), "Wolf", 1.5)}


@variant("Level5")
def last_stand(d):
    return {"name": "Last stand", "rule": "The keep stands with half its walls: every leak hurts twice.",
            "keepHealth": 50}


@variant("Level6")
def iron_tide(d):
    return {"name": "Iron tide", "rule": "Shieldbearers march in the goblins' and wolves' place.",
            "waves": in_place_of(d["waves"], ("Goblin", "Wolf"), "Shieldbearer", every=1.2)}


@variant("Level7")
def night_flight(d):
    waves = []
    for i, (groups, relax) in enumerate(d["waves"]):
        bats = [(6 + 3 * i, 0.4, "Bat")] if i > 0 else []
        waves.append((groups + bats, relax))
    return {"name": "Night flight", "rule": "Bat flocks follow every wave after the first, "
            "straight over the maze for the keep.", "waves": waves}


@variant("Level8")
def lean_pickings(d):
    return {"name": "Lean pickings", "rule": "The warband carries little: kills pay a fifth less.",
            "killPay": 0.8}


def waves_json(waves):
    out = []
    for groups, relax in waves:
        enemy_list = []
        for g in groups:
            c, t, e = g[:3]
            group = {"amount": c, "timeBetween": t, "enemy": "$" + e}
            if len(g) > 3:
                group["spawnArc"] = list(g[3])
            enemy_list.append(group)
        out.append({"enemyList": enemy_list, "relaxPeriod": relax})
    return out


def variant_of(d):
    """The level's variant, checked, as the LevelVariant's fields; None when it has none."""
    fn = VARIANTS.get(d["name"])
    if not fn:
        return None
    v = fn(d)
    fields = {"name": v["name"], "rule": v["rule"]}
    if "waves" in v:
        check_variant_arcs(d, v["waves"])
        fields["waves"] = waves_json(v["waves"])
    for key in ("coins", "keepHealth", "enemySpeed", "killPay"):
        if key in v:
            fields[key] = v[key]
    return fields


def check_variant_arcs(d, waves):
    """The level's checks over the variant's waves: every arc a group names is on the grid,
    outside the building rectangle and open to the keep."""
    own = sorted({tuple(g[3]) for groups, _ in waves for g in groups if len(g) > 3})
    check(dict(d, waves=waves, arcs=list(d.get("arcs", [])) + own))


def variant_object(d):
    fields = variant_of(d)
    if not fields:
        return []
    return [{"id": "variant", "name": "Variant",
             "components": [{"type": "LevelVariant", "fields": fields}]}]


# ---------------------------------------------------------------------------------------------
# Geometry shared by every level.


def group_arcs(d):
    """The arcs of their own that groups of the waves come from."""
    return sorted({g[3] for groups, _ in d["waves"] for g in groups
                   if len(g) > 3 and g[3] != tuple(d["arc"])})


def arc_points(d, which=None):
    kx, kz = d["keep"]
    r = d["radius"]
    a0, a1 = which or d["arc"]
    pts = set()
    for deg in range(a0, a1):
        t = math.radians(deg)
        pts.add((math.floor(kx + r * math.cos(t) + 0.5), math.floor(kz + r * math.sin(t) + 0.5)))
    return pts


def check(d):
    n = d["n"]
    kx, kz = d["keep"]
    f = d["field"]
    bx0, bz0, bx1, bz1 = d["build"]
    for a in group_arcs(d):
        assert a in d.get("arcs", []), (d["name"], "group arc not listed in arcs", a)
    arc = set()
    for a in [d["arc"]] + group_arcs(d):
        arc |= arc_points(d, a)
    for (x, z) in arc:
        assert 0 <= x < n and 0 <= z < n, (d["name"], "arc off the grid", x, z)
        # Enemies enter outside the building rectangle, with a cell to spare.
        assert not (bx0 - 1 <= x <= bx1 + 1 and bz0 - 1 <= z <= bz1 + 1), (
            d["name"], "arc point in the building rectangle", x, z)
    assert 0 <= bx0 <= bx1 < n and 0 <= bz0 <= bz1 < n, d["name"]
    # Every arc point reaches the keep over open cells (four-way steps: the stricter test).
    blocked = {k for k, v in f.items() if v not in ("=", ".")}
    seen = {(kx, kz)}
    todo = [(kx, kz)]
    while todo:
        x, z = todo.pop()
        for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c = (x + dx, z + dz)
            if 0 <= c[0] < n and 0 <= c[1] < n and c not in seen and c not in blocked:
                seen.add(c)
                todo.append(c)
    for p in arc:
        assert p in seen, (d["name"], "arc point cut off from the keep", p)


def ascii_map(d):
    n = d["n"]
    kx, kz = d["keep"]
    bx0, bz0, bx1, bz1 = d["build"]
    arc = set()
    for a in [d["arc"]] + group_arcs(d):
        arc |= arc_points(d, a)
    rows = []
    for z in range(n - 1, -1, -1):
        row = ""
        for x in range(n):
            c = d["field"].get((x, z))
            if (x, z) == (kx, kz):
                c = "K"
            elif c is None:
                if (x, z) in arc:
                    c = "*"
                elif bx0 <= x <= bx1 and bz0 <= z <= bz1:
                    c = ":"
                else:
                    c = "."
            row += c
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------------------------
# Scene objects.

PALETTE = [
    ("FieldMeadow", [0.4, 0.58, 0.28, 1]), ("FieldGrass", [0.3, 0.5, 0.24, 1]),
    ("FieldTileA", [0.44, 0.68, 0.32, 1]), ("FieldTileB", [0.38, 0.62, 0.28, 1]),
    ("FieldDirt", [0.6, 0.46, 0.3, 1]), ("FieldDirtDark", [0.48, 0.36, 0.24, 1]),
    ("FieldTrunk", [0.42, 0.28, 0.16, 1]), ("FieldLeaves", [0.22, 0.48, 0.2, 1]),
    ("FieldLeavesLight", [0.32, 0.58, 0.24, 1]), ("FieldPineLeaves", [0.16, 0.38, 0.22, 1]),
    ("FieldRock", [0.58, 0.56, 0.53, 1]), ("FieldRockDark", [0.42, 0.41, 0.4, 1]),
    ("FieldRuinStone", [0.66, 0.62, 0.55, 1]), ("FieldWood", [0.45, 0.32, 0.2, 1]),
    ("FieldWoodLight", [0.62, 0.48, 0.32, 1]), ("FieldHedge", [0.2, 0.42, 0.18, 1]),
    ("FieldKeepStone", [0.8, 0.77, 0.7, 1]), ("FieldKeepTrim", [0.66, 0.63, 0.58, 1]),
    ("FieldRoof", [0.66, 0.22, 0.16, 1]), ("FieldBanner", [0.95, 0.8, 0.2, 1]),
    ("FieldWater", [0.25, 0.52, 0.8, 1]), ("FieldShore", [0.76, 0.7, 0.5, 1]),
    ("FieldHill", [0.34, 0.54, 0.27, 1]), ("FieldHillDark", [0.28, 0.46, 0.24, 1]),
    ("FieldCliff", [0.5, 0.46, 0.42, 1]), ("FieldCliffTop", [0.36, 0.5, 0.28, 1]),
]


def box(name, pos, scale, material, mesh=0, shadows=True, rot=None):
    o = {"name": name, "position": [round(v, 3) for v in pos],
         "scale": [round(v, 3) for v in scale],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materialName": material}}]}
    if not shadows:
        o["components"][0]["fields"]["castShadows"] = False
    if rot:
        o["rotation"] = rot
    return o


TEMPLATE = {"T": "$FieldTree", "P": "$FieldPine", "R": "$FieldRuin", "o": "$FieldRock"}


def build_scene(d):
    n = d["n"]
    kx, kz = d["keep"]
    bx0, bz0, bx1, bz1 = d["build"]
    f = d["field"]
    rng = random.Random(d["seed"] * 7 + 1)
    mid = (n - 1) / 2
    ids = iter(range(1, 100000))

    def nid(prefix):
        return "%s%d" % (prefix, next(ids))

    scenery = []

    def add(o, prefix="d"):
        o = dict(o)
        o = {"id": nid(prefix), **o}
        scenery.append(o)

    add(box("Meadow", (mid, -0.12, mid), (n + 40, 0.2, n + 36), "FieldMeadow", shadows=False))
    add(box("Field", (mid, -0.1, mid), (n, 0.2, n), "FieldGrass", shadows=False))
    # The building rectangle, as a checker of tiles on its open cells.
    for x in range(bx0, bx1 + 1):
        for z in range(bz0, bz1 + 1):
            if (x, z) in f or (abs(x - kx) <= 1 and abs(z - kz) <= 1):
                continue
            add(box("Tile", (x, 0.01, z), (0.94, 0.02, 0.94),
                    "FieldTileA" if (x + z) % 2 == 0 else "FieldTileB", shadows=False))
    # Water in runs along x, on a sandy shore; bridges as planks with railings.
    for z in range(n):
        x = 0
        while x < n:
            if f.get((x, z)) not in ("~", "="):
                x += 1
                continue
            x1 = x
            while x1 + 1 < n and f.get((x1 + 1, z)) in ("~", "="):
                x1 += 1
            cx, length = (x + x1) / 2, x1 - x + 1
            add(box("Shore", (cx, 0.015, z), (length + 0.5, 0.02, 1.5), "FieldShore", shadows=False))
            add(box("River", (cx, 0.03, z), (length, 0.02, 1.02), "FieldWater", shadows=False))
            x = x1 + 1
    bridge = [k for k, v in f.items() if v == "="]
    for (x, z) in bridge:
        add(box("Plank", (x, 0.14, z), (1.0, 0.08, 0.92), "FieldWoodLight"))
        for side in (-1, 1):
            if f.get((x + side, z)) != "=":
                add(box("Railing", (x + side * 0.46, 0.45, z), (0.08, 0.08, 1.0), "FieldWood"))
                add(box("RailPost", (x + side * 0.46, 0.3, z), (0.1, 0.45, 0.1), "FieldWood"))
    # Cliffs: blocks of rock of uneven height, a grassy top on the higher ones.
    for (x, z), v in sorted(f.items()):
        if v != "#":
            continue
        h = 1.1 + rng.random() * 0.9
        add(box("Cliff", (x, h / 2, z), (1.04, h, 1.04),
                "FieldCliff" if rng.random() < 0.6 else "FieldRockDark"))
        if h > 1.6:
            add(box("CliffTop", (x, h + 0.03, z), (0.9, 0.06, 0.9), "FieldCliffTop", shadows=False))
    for o in d.get("extra", []):
        add(o) if "id" not in o else scenery.append(o)
    # The keep's yard.
    add(box("Yard", (kx, 0.035, kz), (3.6, 0.01, 3.6), "FieldDirt", mesh=2, shadows=False))
    # A fence round the grid, a hedge every fourth piece.
    k = 0
    for i in range(0, n, 2):
        for pos, rot in (((i + 0.5, 0, -0.9), None), ((i + 0.5, 0, n - 0.1), None),
                         ((-0.9, 0, i + 0.5), [0, 90, 0]), ((n - 0.1, 0, i + 0.5), [0, 90, 0])):
            o = {"template": "$FieldHedge" if k % 4 == 3 else "$FieldFence",
                 "position": [round(v, 3) for v in pos]}
            if rot:
                o["rotation"] = rot
            add(o, "t")
            k += 1
    # Woods and boulders beyond the fence.
    for _ in range(int(n * 2.2)):
        side = rng.randint(0, 3)
        along = rng.uniform(-6, n + 5)
        out = rng.uniform(2.2, 9)
        x, z = [(along, -out), (along, n - 1 + out), (-out, along), (n - 1 + out, along)][side]
        t = rng.choice(["$FieldTree", "$FieldTree", "$FieldPine", "$FieldRock"])
        s = round(rng.uniform(0.85, 1.3), 2)
        if any(abs(o["position"][0] - x) < 3 and abs(o["position"][2] - z) < 3
               for o in d.get("extra", [])):
            continue  # not on the level's own pieces beyond the fence
        add({"template": t, "position": [round(x, 3), 0, round(z, 3)],
             "rotation": [0, rng.randrange(0, 360, 15), 0], "scale": [s, s, s]}, "t")

    obstacles = []
    for (x, z), v in sorted(f.items()):
        if v in ("~", "#"):
            obstacles.append({"id": nid("w"), "name": "Water" if v == "~" else "Rock",
                              "position": [x, 0, z]})
        elif v in TEMPLATE:
            s = round(rng.uniform(0.9, 1.15), 2)
            obstacles.append({"id": nid("t"), "template": TEMPLATE[v], "position": [x, 0, z],
                              "rotation": [0, rng.randrange(0, 360, 15), 0],
                              "scale": [s, s, s]})

    ax = kx + d["radius"] * math.cos(math.radians(sum(d["arc"]) / 2))
    az = kz + d["radius"] * math.sin(math.radians(sum(d["arc"]) / 2))
    start = (int(round(ax)), int(round(az)))
    if d["arc"] == (0, 360):
        start = (kx, kz + d["radius"])
    ort = round(n / 2 - 0.5, 1)
    waves = []
    for groups, relax in d["waves"]:
        waves.append({"enemyList": [dict({"amount": g[0], "timeBetween": g[1], "enemy": "$" + g[2]},
                                         **({"spawnArc": list(g[3])}
                                            if len(g) > 3 and g[3] != tuple(d["arc"]) else {}))
                                    for g in groups], "relaxPeriod": relax})
    objects = [
        {"id": "cameraRig", "name": "CameraRig", "position": [mid, 0, round(mid + 0.8, 2)],
         "rotation": [50, 0, 0],
         "components": [{"type": "CameraController", "fields": {
             "mainCamera": "@camera:Camera", "mouseX": 0, "mouseY": 50, "ortSize": ort,
             "minAngle": 35, "maxAngle": 75,
             # The start view frames the building rectangle and the keep clear of the HUD,
             # at whatever shape the window has.
             "frameArea": "@buildArea:RestrictedArea", "keep": "@tower",
             "hud": "@ui/HUD:Canvas"}}],
         "children": [{"id": "camera", "name": "Main Camera", "position": [0, 0, -60],
                       "components": [{"type": "Camera", "fields": {
                           "orthographic": True, "orthographicSize": ort,
                           "backgroundColor": [0.56, 0.74, 0.88, 1], "farClipPlane": 240}}]}]},
        {"id": "scenery", "name": "Scenery",
         "components": [{"type": "MaterialPalette", "fields": {"materials": [
             {"name": nm, "color": c} for nm, c in PALETTE]}},
             {"type": "AmbientLight", "fields": {"color": [0.55, 0.58, 0.68, 1], "intensity": 0.85}}],
         "children": scenery},
        {"id": "sun", "name": "Sun", "rotation": [52, -35, 0],
         "components": [{"type": "Light", "fields": {"intensity": 1.1, "shadows": True,
                                                     "color": [1, 0.93, 0.8, 1]}}]},
        {"id": "ground", "name": "Ground", "position": [mid, -0.1, mid], "scale": [n, 0.2, n],
         "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
        {"id": "grid", "name": "Grid",
         "components": [{"type": "GraphBuilder", "fields": {"gridSize": [n, n]}}]},
        {"id": "obstacles", "name": "Obstacles", "components": [{"type": "ObstacleController"}],
         "children": obstacles},
        {"id": "checkStart", "name": "CheckStart", "position": [start[0], 0, start[1]]},
        {"id": "checkEnd", "name": "CheckEnd", "position": [kx, 0, kz]},
        {"id": "buildArea", "name": "BuildArea", "components": [{"type": "RestrictedArea", "fields": {
            "pointA": [bx0, 0, bz0], "pointB": [bx1, 0, bz1]}}]},
        {"id": "tower", "name": "MainTower", "tag": "MainTower", "position": [kx, 0, kz],
         "components": [{"type": "MainTower", "fields": {
             "GM": "@gm", "health": 100, "offset": [0, 5.6, 0],
             "healthBar": "@ui/TowerHealthBar:RectTransform", "start": "@checkStart",
             "end": "@checkEnd"}}],
         "children": [{"id": "keep", "template": "$FieldKeep"}]},
        {"id": "gm", "name": "GameManager", "components": [{"type": "LevelData"}, {
            "type": "GameManager", "fields": {
                "data": "@gm:LevelData", "cameraController": "@cameraRig:CameraController",
                "enemyFactory": "@factory", "FPS": 40, "coins": d["coins"], "mainTower": "@tower",
                "title": d["title"], "hint": d["hint"]}}]},
        {"id": "factory", "name": "EnemyFactory", "components": [{"type": "EnemyFactory", "fields": {
            "target": "@tower", "respDistance": d["radius"], "waves": waves,
            "buildPeriod": d.get("build_period", BUILD_PERIOD), "spawnArc": list(d["arc"])}}]},
        {"id": "builder", "name": "TowerBuilder", "components": [{"type": "TowerBuilder", "fields": {
            "GM": "@gm", "UIController": "@ui/HUD:UIController", "aColor": [0.45, 1, 0.5, 0.55],
            "bColor": [0.6, 0.05, 0.05, 0.65], "rectMaterial": "PlacementIndicator",
            "rect": "@ui/PlacementIndicator", "restrictedArea": "@buildArea"}}]},
        {"id": "ui", "template": "$LevelInterface"},
    ] + variant_object(d)
    return {"objects": objects}


def variant_line(d):
    fields = variant_of(d)
    return ["// Variant \"%s\": %s" % (fields["name"], fields["rule"])] if fields else []


def write(d):
    scene = build_scene(d)
    enemies = sorted({g[2] for groups, _ in d["waves"] for g in groups})
    count = sum(g[0] for groups, _ in d["waves"] for g in groups)
    head = ["// %s: \"%s\", %d x %d cells: %s." % (d["name"], d["title"], d["n"], d["n"], d["about"]),
            "// %d waves, %d enemies (%s), %d coins to start, %d s to build before the first wave."
            % (len(d["waves"]), count, ", ".join(enemies), d["coins"],
               d.get("build_period", BUILD_PERIOD)),
            "// Written by scripts/levels/make_levels.py: change the design there and run it again.",
            ] + variant_line(d) + [
            "// The field, far side up (K keep, * spawn arc, : building rectangle, ~ water,",
            "// = bridge, # cliff, T P trees, R ruin, o boulder):"]
    head += ["//   " + row for row in ascii_map(d)]
    text = "\n".join(head) + "\n" + json.dumps(scene, indent=1) + "\n"
    path = os.path.join(SCENES, d["name"] + ".json")
    with open(path, "w") as out:
        out.write(text)
    return path


# ---------------------------------------------------------------------------------------------
# The campaign map of MainMenu.json: a marker and a button per level, the path joining them,
# and the LevelsController's list. Only these parts of the file are rewritten (found by their
# ids), so the menu's other objects stay as their owners left them.

MENU = os.path.join(SCENES, "MainMenu.json")
# Where each level sits on the map, and the stars earned that open it.
# The road zigzags from the keep to the right in two rows (low, high, low...), so that levels
# next on the road stand one above the other and every marker with its captions fits a first
# view beside the others; the river is crossed between 4 and 5.
MAP = [((-8.2, -3.3), 0), ((-5.6, 2.4), 2), ((-3.0, -3.4), 3), ((-0.4, 2.4), 5),
       ((6.5, -3.4), 6), ((6.9, 2.4), 8), ((11.8, -3.4), 9), ((12.3, 2.4), 11)]
FIRST_NEW = 4  # levels from this number on get generated markers, buttons and path


def span(text, obj_id):
    """The [start, end) of the JSON object whose "id" is obj_id, from its opening brace to its
    closing one (brace matching outside strings)."""
    key = '"id": "%s"' % obj_id
    at = text.find(key)
    if at < 0:
        return None
    start = text.rfind("{", 0, at)
    depth, i, in_str = 0, start, False
    while True:
        c = text[i]
        if in_str:
            if c == "\\":
                i += 1
            elif c == '"':
                in_str = False
        elif c == '"':
            in_str = True
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return start, i + 1
        i += 1


def indented(obj, indent):
    lines = json.dumps(obj, indent=1).split("\n")
    return ("\n" + " " * indent).join(lines)


def remove_generated(text):
    for k in range(FIRST_NEW, 20):
        for obj_id in ("marker%d" % k, "btnLevel%d" % k, "path%d" % k, "bend%d" % k):
            sp = span(text, obj_id)
            if not sp:
                continue
            a, b = sp
            # Take the separating comma and the line's indentation with the object.
            pre = text.rfind(",", 0, a)
            text = text[:pre] + text[b:]
    return text


def insert_after(text, obj_id, objs, indent):
    a, b = span(text, obj_id)
    add = "".join(",\n" + " " * indent + indented(o, indent) for o in objs)
    return text[:b] + add + text[b:]


def patch_menu(levels):
    with open(MENU) as f:
        text = f.read()
    text = remove_generated(text)
    # The first marker and button are the pattern for the others.
    menu = json.loads("\n".join(l for l in text.split("\n") if not l.lstrip().startswith("//")))
    parts = {}

    def find(objs):
        for o in objs:
            if o.get("id") in ("marker238", "btnLevel1"):
                parts[o["id"]] = o
            find(o.get("children", []))
    find(menu["objects"])
    markers, buttons, paths = [], [], []
    for k in range(FIRST_NEW, len(levels) + 1):
        (x, z), _ = MAP[k - 1]
        (px, pz), _ = MAP[k - 2]
        m = json.loads(json.dumps(parts["marker238"]))
        m["id"], m["name"], m["position"] = "marker%d" % k, "Level%dMarker" % k, [x, 0, z]
        for i, c in enumerate(m["children"]):
            c["id"] = "marker%d_%d" % (k, i)
        markers.append(m)
        length = math.hypot(x - px, z - pz)
        angle = math.degrees(math.atan2(x - px, z - pz))
        if k > FIRST_NEW:  # the map's own path already runs to the first new marker
            paths.append({"id": "path%d" % k, "name": "Path",
                          "position": [round((x + px) / 2, 3), 0.01, round((z + pz) / 2, 3)],
                          "rotation": [0, round(angle, 3), 0], "scale": [1.0, 0.04, round(length, 3)],
                          "components": [{"type": "MeshRenderer", "fields": {
                              "mesh": 0, "materialName": "MenuPath", "castShadows": False}}]})
        paths.append({"id": "bend%d" % k, "name": "PathBend", "position": [x, 0.012, z],
                      "scale": [1.0, 0.02, 1.0],
                      "components": [{"type": "MeshRenderer", "fields": {
                          "mesh": 2, "materialName": "MenuPath", "castShadows": False}}]})
        b = json.loads(json.dumps(parts["btnLevel1"]))
        b["id"], b["name"], b["position"] = "btnLevel%d" % k, "Level_Level%d" % k, [x, 0.3, z]
        num, cap = b["children"]
        num["id"], cap["id"], cap["children"][0]["id"] = ("num%d" % k, "cap%d" % k,
                                                          "capt%d" % k)
        num["components"][1]["fields"]["text"] = str(k)
        cap["children"][0]["components"][1]["fields"]["text"] = levels[k - 1]["title"]
        buttons.append(b)
    text = insert_after(text, "marker248", markers, 2)
    text = insert_after(text, "m15", paths, 4)  # after the hand-made road's last bend
    text = insert_after(text, "btnLevel3", buttons, 4)
    # Captions of the first levels, and the list of levels.
    for k in range(1, FIRST_NEW):
        a, b = span(text, "btnLevel%d" % k)
        obj = text[a:b]
        i = obj.rfind('"text": "')
        j = obj.index('"', i + 9)
        obj = obj[:i + 9] + levels[k - 1]["title"] + obj[j:]
        text = text[:a] + obj + text[b:]
    a = text.index('"levels": [')
    b = text.index("]", text.index("}", text.rindex('"levelButton"', 0, text.index('"type": "LevelManager"')))) + 1
    entries = [{"levelId": "Level%d" % k, "starCost": MAP[k - 1][1],
                "levelButton": "@btnLevel%d:Button" % k} for k in range(1, len(levels) + 1)]
    text = text[:a] + '"levels": ' + indented(entries, 6) + text[b:]
    with open(MENU, "w") as f:
        f.write(text)
    return MENU


def main():
    designs = []
    for fn in LEVELS:
        d = fn()
        d["waves"] = stronger(more(d["waves"], d.get("boost", {})), d.get("strength", 1),
                              d.get("pace", 1))
        check(d)
        print(write(d))
        designs.append(d)
        if "--maps" in sys.argv:
            print("\n".join(ascii_map(d)))
    print(patch_menu(designs))


if __name__ == "__main__":
    main()
