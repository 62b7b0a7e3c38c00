#!/usr/bin/env python3
"""Moves the interface that every level repeats into assets/templates/LevelInterface.json.

The HUD canvas, the edit panel, the pop-up canvas and the main tower's health bar are cut
out of each level file given (by their object entries' line ranges, so the rest of the file
keeps its layout) and replaced by one entry {"id": "ui", "template": "$LevelInterface"}.
References into them become paths through that entry ("@ui/HUD:UIController"). The
level's own title and hint text move to its GameManager's "title" and "hint".

    scripts/levels/share_interface.py assets/scenes/Level4.json ...

A file that has no such entries is left alone.
"""
import json
import re
import sys

MOVED = ["towerBar", "hud", "editPanel", "popups"]
# The building tool's placement indicator lives in the shared interface.
BUILDER = [
    '"aColor": [0.45, 1, 0.5, 0.55]',
    '"bColor": [0.6, 0.05, 0.05, 0.65]',
    '"rectMaterial": "PlacementIndicator"',
    '"rect": "@ui/PlacementIndicator"',
]
PATHS = {
    "@hud": "@ui/HUD:UIController",
    "@towerBar:RectTransform": "@ui/TowerHealthBar:RectTransform",
}


def entry_ranges(lines):
    """Line ranges [start, end] of the top-level object entries (one-space JSON indent)."""
    ranges, start = [], None
    for i, line in enumerate(lines):
        if line.rstrip() == "  {":
            start = i
        elif start is not None and line.rstrip() in ("  }", "  },"):
            ranges.append((start, i))
            start = None
    return ranges


def entry_id(lines, r):
    m = re.match(r'\s*"id": "([^"]*)"', lines[r[0] + 1])
    return m.group(1) if m else None


def texts(entry_text):
    body = re.sub(r"^\s*//.*$", "", entry_text, flags=re.M)
    hud = json.loads(body.rstrip().rstrip(","))

    def find(o, wanted):
        if o.get("id") == wanted:
            return o
        for c in o.get("children", []):
            f = find(c, wanted)
            if f:
                return f
        return None

    def text_of(wanted):
        o = find(hud, wanted)
        for c in (o or {}).get("components", []):
            if c["type"] == "Text":
                return c["fields"].get("text")
        return None

    return text_of("title"), text_of("hint")


def convert(path):
    lines = open(path).read().split("\n")
    ranges = {entry_id(lines, r): r for r in entry_ranges(lines)}
    if "hud" not in ranges:
        print(f"{path}: no HUD entry, left alone")
        return
    title, hint = texts("\n".join(lines[ranges["hud"][0] : ranges["hud"][1] + 1]))
    drop = set()
    for name in MOVED:
        if name in ranges:
            a, b = ranges[name]
            drop.update(range(a, b + 1))
    last = max(ranges[n][1] for n in MOVED if n in ranges)
    out = []
    for i, line in enumerate(lines):
        if i in drop:
            if i == last:
                out.append("  {")
                out.append('   "id": "ui",')
                out.append('   "template": "$LevelInterface"')
                out.append("  }" + ("," if line.rstrip().endswith(",") else ""))
            continue
        for old, new in PATHS.items():
            line = line.replace(f'"{old}"', f'"{new}"')
        if re.match(r'\s*"UIController": "@ui/HUD:UIController",', line):
            indent = line[: len(line) - len(line.lstrip())]
            out.append(line)
            out.extend(indent + b + "," for b in BUILDER)
            continue
        if re.match(r'\s*"mainTower": "@tower"', line) and title is not None:
            indent = line[: len(line) - len(line.lstrip())]
            line = line.rstrip(",") + ","
            out.append(line)
            out.append(f"{indent}\"title\": {json.dumps(title)},")
            out.append(f"{indent}\"hint\": {json.dumps(hint)}")
            continue
        out.append(line)
    open(path, "w").write("\n".join(out))
    print(f"{path}: interface shared; title {title!r}")


for p in sys.argv[1:]:
    convert(p)
