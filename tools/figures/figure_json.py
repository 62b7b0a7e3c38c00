"""Helpers for the figure scripts: scene-object builders and the JSON writer the templates use.

A figure is a tree of plain dicts in the scene-file form (name, id, position, rotation, scale,
components, children). The writer keeps vectors on one line and everything else indented, so
the written files read like the hand-written ones.
"""

import json
import re


def mesh(name, kind, pos, scale, material, color, rot=None, shadows=True, ident=None):
    """A part drawn with one of the built-in meshes (0 cube, 1 sphere, 2 cylinder, 3 cone,
    4 capsule)."""
    fields = {"mesh": kind, "materialName": material, "color": list(color)}
    if not shadows:
        fields["castShadows"] = False
    node = {"name": name}
    if ident:
        node["id"] = ident
    node["position"] = list(pos)
    if rot:
        node["rotation"] = list(rot)
    node["scale"] = list(scale)
    node["components"] = [{"type": "MeshRenderer", "fields": fields}]
    return node


def part(name, kind, pos, scale, look, rot=None, ident=None, shadows=True):
    """A mesh part in a look: a (material name, colour) pair."""
    return mesh(name, kind, pos, scale, look[0], look[1], rot=rot, ident=ident, shadows=shadows)


def group(name, pos=(0, 0, 0), children=(), rot=None, ident=None, components=(), scale=None):
    """An empty object that holds parts (a pivot for a swinging limb, a figure's root)."""
    node = {"name": name}
    if ident:
        node["id"] = ident
    node["position"] = list(pos)
    if rot:
        node["rotation"] = list(rot)
    if scale:
        node["scale"] = list(scale)
    if components:
        node["components"] = list(components)
    if children:
        node["children"] = list(children)
    return node


def track(target, prop, keys):
    """An Animator track: prop 0 position, 1 rotation (Euler degrees), 2 scale; keys are
    (time, [x, y, z]) pairs."""
    return {
        "target": target,
        "property": prop,
        "keys": [{"time": round(t, 4), "value": list(v)} for t, v in keys],
    }


def swing(target, duration, degrees, phase=0.0, axis=0, base=(0, 0, 0)):
    """A limb swinging forward and back about one local axis once per `duration`, starting
    at `phase` (0..1) of the cycle: five keys of a sine-like arc."""
    keys = []
    for i in range(5):
        t = i / 4
        # 0, +1, 0, -1, 0 shifted by the phase, in quarter steps.
        q = (i + round(phase * 4)) % 4
        amount = [0, 1, 0, -1][q]
        value = list(base)
        value[axis] = base[axis] + degrees * amount
        keys.append((duration * t, value))
    return track(target, 1, keys)


def bob(target, duration, base, height, times=2):
    """The body rising and falling `times` per cycle (one per step)."""
    keys = []
    steps = times * 2
    for i in range(steps + 1):
        up = i % 2 == 1
        keys.append((duration * i / steps, [base[0], base[1] + (height if up else 0), base[2]]))
    return track(target, 0, keys)


def animator(states, default=None):
    fields = {"states": states}
    if default:
        fields["defaultState"] = default
    return {"type": "Animator", "fields": fields}


def state(name, duration, tracks, loop=True, next_state=""):
    return {"name": name, "duration": duration, "loop": loop, "next": next_state,
            "tracks": tracks}


# ---- writing ----------------------------------------------------------------------------


def _is_flat(value):
    return isinstance(value, list) and all(isinstance(v, (int, float)) for v in value)


def _num(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, float):
        r = round(v, 4)
        if r == int(r):
            return str(int(r))
        return repr(r)
    return json.dumps(v)


def dumps(value, indent=0, step=2):
    """JSON text with flat numeric lists, short key objects and simple components inline."""
    pad = " " * indent
    inner = " " * (indent + step)
    if isinstance(value, (int, float, bool)):
        return _num(value)
    if isinstance(value, str) or value is None:
        return json.dumps(value)
    if _is_flat(value):
        return "[" + ", ".join(_num(v) for v in value) + "]"
    if isinstance(value, list):
        if not value:
            return "[]"
        one_line = "[" + ", ".join(dumps(v, 0, 0) for v in value) + "]"
        if len(one_line) + indent <= 96 and "\n" not in one_line:
            return one_line
        return "[\n" + ",\n".join(inner + dumps(v, indent + step, step) for v in value) + "\n" + pad + "]"
    if isinstance(value, dict):
        if not value:
            return "{}"
        one_line = "{" + ", ".join(json.dumps(k) + ": " + dumps(v, 0, 0) for k, v in value.items()) + "}"
        if len(one_line) + indent <= 96 and "\n" not in one_line:
            return one_line
        parts = [inner + json.dumps(k) + ": " + dumps(v, indent + step, step) for k, v in value.items()]
        return "{\n" + ",\n".join(parts) + "\n" + pad + "}"
    raise TypeError(type(value))


def strip_comments(text):
    return re.sub(r"^\s*//.*$", "", text, flags=re.M)


def load(path):
    with open(path) as f:
        return json.loads(strip_comments(f.read()))


def _matching_bracket(text, start):
    """The index of the bracket closing the one at `start`, skipping strings."""
    depth = 0
    i = start
    in_string = False
    while i < len(text):
        c = text[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in "[{":
            depth += 1
        elif c in "]}":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    raise ValueError("unbalanced brackets")


def replace_root_children(text, children):
    """The template text with its root object's "children" array replaced (or added at the
    end of the root object); everything else stays byte for byte."""
    body = dumps(children, 2)
    m = re.search(r'\n  "children": \[', text)
    if m:
        open_at = m.end() - 1
        close_at = _matching_bracket(text, open_at)
        return text[:open_at] + body + text[close_at + 1:]
    root_close = text.rstrip().rfind("}")
    head = text[:root_close].rstrip()
    return head + ',\n  "children": ' + body + "\n}\n"


def set_field(text, field, value_text, after=None):
    """Sets a component field written on a line of its own ("field": value,), or adds it on
    a new line after the line of field `after`."""
    pattern = re.compile(r'^(\s*)"' + re.escape(field) + r'": [^\n]*?(,?)$', re.M)
    m = pattern.search(text)
    if m:
        return text[:m.start()] + m.group(1) + '"' + field + '": ' + value_text + m.group(2) + text[m.end():]
    if after is None:
        raise ValueError("no field " + field)
    m = re.compile(r'^(\s*)"' + re.escape(after) + r'": [^\n]*?(,?)$', re.M).search(text)
    if not m:
        raise ValueError("no field " + after)
    line = m.group(0)
    if m.group(2):
        new = line + "\n" + m.group(1) + '"' + field + '": ' + value_text + ","
    else:
        new = line + ",\n" + m.group(1) + '"' + field + '": ' + value_text
    return text[:m.start()] + new + text[m.end():]
