#!/usr/bin/env python3
"""Writes the figures of the enemy and tower templates, and builds showcase scenes to look at.

  python3 tools/figures/make_figures.py            rewrite the templates' figures
  python3 tools/figures/make_figures.py showcase D  copy assets/ to D/assets with two extra
                                                    scenes, Showcase (every enemy on grass,
                                                    dirt, water and rock) and TowerShowcase
                                                    (every tower at its three levels), for
                                                    screenshots with a copy of the game in D

Only the looks are written: a template's root "children", for enemies the overhead panel, its
height and the spawn effect, for towers the shot's sound and the click box (the root's
BoxCollider, sized to the figure so a click anywhere on it selects the tower). Everything else
in the files (the Enemy's and the Tower's numbers, the enemies' colliders) stays byte for byte,
so the script can be re-run after others change those.
"""

import json
import math
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import enemies  # noqa: E402
import mill  # noqa: E402
import towers  # noqa: E402
from figure_json import dumps, load, replace_root_children, set_field, strip_comments  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TEMPLATES = os.path.join(ROOT, "assets", "templates")


def read(path):
    with open(path) as f:
        return f.read()


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def materials_of(node, found, where):
    """Checks that every material name keeps one colour across all figures: the first renderer
    to name a material gives its colour to every later one."""
    for c in node.get("components", []):
        if c.get("type") != "MeshRenderer":
            continue
        name, color = c["fields"]["materialName"], tuple(c["fields"]["color"])
        if name in found and found[name][0] != color:
            raise SystemExit("material %s: %s in %s but %s in %s" % (name, color, where, found[name][0], found[name][1]))
        found.setdefault(name, (color, where))
    for child in node.get("children", []):
        materials_of(child, found, where)


def write_enemies(found):
    for kind in enemies.ENEMIES:
        path = os.path.join(TEMPLATES, kind + ".json")
        children, design = enemies.children_of(kind)
        for child in children:
            materials_of(child, found, kind)
        text = replace_root_children(read(path), children)
        text = set_field(text, "enemyPanel", json.dumps("$" + design["panel"]))
        text = set_field(text, "offset", dumps(list(design["offset"])))
        text = set_field(text, "spawnEffect", json.dumps("$SpawnFlash"), after="deathEffect")
        write(path, text)


def panel_template(name, width, height, fill):
    rows = height + 6
    bar = {
        "id": "bar",
        "name": "HPBar",
        "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                                  "sizeDelta": [width, height], "anchoredPosition": [0, rows / 2 - height / 2 + 1]}},
            {"type": "Image", "fields": {"color": [0.1, 0.1, 0.1, 0.85], "raycastTarget": False}},
            {"type": "Slider", "fields": {"interactable": False, "minValue": 0, "maxValue": 1, "value": 1,
                                           "fillImage": "@fill:Image"}},
            {"type": "HPBar", "fields": {"slider": "@bar:Slider"}},
        ],
        "children": [{
            "id": "fill",
            "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                      "sizeDelta": [-2, -2], "anchoredPosition": [0, 0]}},
                {"type": "Image", "fields": {"color": list(fill), "type": 1, "fillAmount": 1, "raycastTarget": False}},
            ],
        }],
    }
    row = {
        "id": "row",
        "name": "BuffRow",
        "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                                  "sizeDelta": [max(width, 44), 14], "anchoredPosition": [0, -7]}},
            {"type": "HorizontalLayoutGroup", "fields": {"spacing": 2}},
            {"type": "BuffPanel"},
        ],
    }
    panel = {
        "name": name,
        "active": False,
        "components": [
            {"type": "Canvas", "fields": {"renderMode": 1, "raycasting": False, "sortingOrder": 2}},
            {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                                  "sizeDelta": [max(width, 44), rows + 14], "anchoredPosition": [0, 0]}},
            {"type": "EnemyPanel", "fields": {"HPBar": "@bar:HPBar", "buffPanel": "@row:BuffPanel"}},
        ],
        "children": [bar, row],
    }
    header = ("// An enemy's overhead panel, %d pixels wide for its size: health bar over a row of effect\n"
              "// icons; stored hidden. Written by tools/figures/make_figures.py.\n") % width
    return header + dumps(panel) + "\n"


def write_panels():
    for name, width, height, fill in enemies.PANELS:
        write(os.path.join(TEMPLATES, name + ".json"), panel_template(name, width, height, fill))


def write_mill():
    header = ("// A water mill: a stone-and-timber house with a paddle wheel on its +x side that a\n"
              "// MillRotator turns (about x: place it unturned, the wheel in water flowing along z),\n"
              "// creaking quietly. Written by tools/figures/make_figures.py.\n")
    write(os.path.join(TEMPLATES, "FieldMill.json"), header + dumps(mill.mill()) + "\n")


# The built-in meshes' extents in object space (x, y, z): see engine/render/mesh_kind.h.
MESH_EXTENTS = {0: (0.5, 0.5, 0.5), 1: (0.5, 0.5, 0.5), 2: (0.5, 1, 0.5), 3: (0.5, 0.5, 0.5), 4: (0.5, 1, 0.5)}


def rotation(degrees):
    """The matrix of Euler angles in degrees, z then x then y (the engine's order)."""
    x, y, z = (math.radians(d) for d in degrees)
    rx = ((1, 0, 0), (0, math.cos(x), -math.sin(x)), (0, math.sin(x), math.cos(x)))
    ry = ((math.cos(y), 0, math.sin(y)), (0, 1, 0), (-math.sin(y), 0, math.cos(y)))
    rz = ((math.cos(z), -math.sin(z), 0), (math.sin(z), math.cos(z), 0), (0, 0, 1))
    return times(times(ry, rx), rz)


def times(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def apply(a, v):
    return tuple(sum(a[i][k] * v[k] for k in range(3)) for i in range(3))


def corners(node, basis, origin, out):
    """Every mesh part's box corners under `node`, in the figure's space."""
    turn = rotation(node.get("rotation", (0, 0, 0)))
    s = node.get("scale", (1, 1, 1))
    here = tuple(o + d for o, d in zip(origin, apply(basis, node.get("position", (0, 0, 0)))))
    basis = times(times(basis, turn), ((s[0], 0, 0), (0, s[1], 0), (0, 0, s[2])))
    for c in node.get("components", []):
        if c.get("type") != "MeshRenderer":
            continue
        ex, ey, ez = MESH_EXTENTS[c["fields"]["mesh"]]
        for corner in ((x, y, z) for x in (-ex, ex) for y in (-ey, ey) for z in (-ez, ez)):
            out.append(tuple(h + d for h, d in zip(here, apply(basis, corner))))
    for child in node.get("children", []):
        corners(child, basis, origin=here, out=out)


def click_box(children):
    """The box around a tower's figure, centred on its axis: from the ground to its top, and
    wide enough for the turning figure ("Hero") in any direction it faces, but never narrower
    than the tower's plinth of 1.8 (a click on its cells' middle always finds it)."""
    points = []
    for child in children:
        found = []
        corners(child, ((1, 0, 0), (0, 1, 0), (0, 0, 1)), (0, 0, 0), found)
        if child.get("id") == "hero":  # turns about y: every heading
            reach = max(math.hypot(x, z) for x, _, z in found)
            found += [(reach, y, reach) for _, y, _ in found]
        points += found
    half = max(0.9, max(max(abs(x), abs(z)) for x, _, z in points))
    half = math.ceil(half * 100) / 100
    top = math.ceil(max(y for _, y, _ in points) * 100) / 100
    return [0, round(top / 2, 3), 0], [round(2 * half, 2), top, round(2 * half, 2)]


def set_click_box(text, children):
    centre, size = click_box(children)
    numbers = lambda v: "[" + ", ".join("%g" % n for n in v) + "]"  # noqa: E731
    line = '{"type": "BoxCollider", "fields": {"center": %s, "size": %s}}' % (numbers(centre), numbers(size))
    text, count = re.subn(r'\{"type": "BoxCollider", "fields": \{[^\n]*\}\}', line, text, count=1)
    if count != 1:
        raise SystemExit("no one-line BoxCollider to size")
    return text


def write_towers(found):
    for kind, build in towers.TOWERS.items():
        for level in (1, 2, 3):
            name = "%sTower%d" % (kind, level)
            path = os.path.join(TEMPLATES, name + ".json")
            children = build(level)
            for child in children:
                materials_of(child, found, name)
            text = replace_root_children(read(path), children)
            text = set_click_box(text, children)
            text = set_field(text, "shotSound", json.dumps("$%sShotSound" % kind), after="attackPosition")
            write(path, text)


# ---- showcase -------------------------------------------------------------------------


def level_lighting():
    """The palette, ambient light and sun of Level1, so figures show in a level's colours."""
    level = load(os.path.join(ROOT, "assets", "scenes", "Level1.json"))
    objects = {o.get("name"): o for o in level["objects"]}
    scenery = {"name": "Scenery", "components": objects["Scenery"]["components"]}
    return [scenery, objects["Sun"]]


def camera(target, size, pitch=50, yaw=0, distance=40):
    import math
    p, y = math.radians(pitch), math.radians(yaw)
    forward = (math.cos(p) * math.sin(y), -math.sin(p), math.cos(p) * math.cos(y))
    pos = [target[i] - distance * forward[i] for i in range(3)]
    return {"name": "Camera", "tag": "MainCamera", "position": pos, "rotation": [pitch, yaw, 0],
            "components": [{"type": "Camera", "fields": {"orthographic": True, "orthographicSize": size,
                                                            "backgroundColor": [0.56, 0.74, 0.88, 1],
                                                            "farClipPlane": 200}}]}


def patch(name, material, center, size):
    return {"name": name, "position": [center[0], -0.1, center[1]], "scale": [size[0], 0.2, size[1]],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": 0, "materialName": material, "castShadows": False}}]}


def showcase_scene(size, target):
    grounds = ["FieldGrass", "FieldDirt", "FieldWater", "FieldRock"]
    objects = level_lighting()
    kinds = list(enemies.ENEMIES)
    for g, material in enumerate(grounds):
        objects.append(patch("Ground" + material, material, (g * 3, (len(kinds) - 1) * 1.5), (3, len(kinds) * 3)))
    for k, kind in enumerate(kinds):
        for g in range(len(grounds)):
            objects.append({"template": "$" + kind, "position": [g * 3, 0, k * 3], "rotation": [0, 200, 0]})
    objects.append(camera(target, size))
    return {"objects": objects}


def tower_scene(size, target):
    objects = level_lighting()
    objects.append(patch("Grass", "FieldGrass", (1, 6), (16, 18)))
    objects.append(patch("Water", "FieldWater", (-2.5, 6), (1.4, 18)))
    objects[-1]["position"][1] = -0.05
    objects.append({"template": "$FieldMill", "position": [-3.5, 0, 1]})
    for k, kind in enumerate(towers.TOWERS):
        for level in (1, 2, 3):
            objects.append({"template": "$%sTower%d" % (kind, level), "position": [(level - 1) * 3, 0, k * 4],
                            "rotation": [0, 200, 0]})
    objects.append(camera(target, size))
    return {"objects": objects}


def showcase_level():
    """Level1 with a wave of every enemy kind, two of each, and coins for every tower level."""
    level = load(os.path.join(ROOT, "assets", "scenes", "Level1.json"))
    for o in level["objects"]:
        for c in o.get("components", []):
            if c["type"] == "EnemyFactory":
                c["fields"]["waves"] = [{"enemyList": [{"amount": 2, "timeBetween": 1.2, "enemy": "$" + k}
                                                       for k in enemies.ENEMIES], "relaxPeriod": 3}]
            if c["type"] == "GameManager":
                c["fields"]["coins"] = 20000
    return level


def showcase(folder, size, target):
    assets = os.path.join(folder, "assets")
    if os.path.exists(assets):
        shutil.rmtree(assets)
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    write(os.path.join(assets, "scenes", "Showcase.json"), dumps(showcase_scene(size, target)))
    write(os.path.join(assets, "scenes", "TowerShowcase.json"), dumps(tower_scene(size, target)))
    write(os.path.join(assets, "scenes", "ShowcaseLevel.json"), dumps(showcase_level()))
    listing = os.path.join(assets, "scenes", "scenes.json")
    scenes = json.loads(strip_comments(read(listing)))
    write(listing, json.dumps(scenes + ["Showcase", "TowerShowcase", "ShowcaseLevel"]))


def main(argv):
    if len(argv) >= 2 and argv[1] == "showcase":
        size = float(argv[3]) if len(argv) > 3 else 8
        target = [float(v) for v in argv[4].split(",")] if len(argv) > 4 else [4.5, 0.6, 7.5]
        showcase(argv[2], size, target)
        return
    found = {}
    write_enemies(found)
    write_panels()
    write_towers(found)
    write_mill()


if __name__ == "__main__":
    main(sys.argv)
