"""The towers' figures: the visual children of assets/templates/<Kind>Tower<Level>.json.

Each kind keeps one look through its levels and grows with them: level 2 is taller and adds
a tier, level 3 is the tallest and adds banners, trims of gold and more of the kind's own
things (crenellations, crystals, cannonballs, flasks). The turning figure ("Hero", with the
launch point "Muzzle") and the ids the Tower component points at keep their names.

The archer's roof is a low, wide cone of red shingles under a pennant, not a tall green one
(which read as a pine tree).
"""

import math

from figure_json import animator, group, part as m, state, track

CUBE, SPHERE, CYLINDER, CONE, CAPSULE = 0, 1, 2, 3, 4

STONE = ("TowerStone", (0.62, 0.6, 0.58, 1))
STONE_DARK = ("TowerStoneDark", (0.44, 0.42, 0.42, 1))
WOOD = ("TowerWood", (0.58, 0.4, 0.22, 1))
WOOD_DARK = ("TowerWoodDark", (0.4, 0.26, 0.14, 1))
GOLD = ("TowerGold", (1, 0.8, 0.2, 1))
SKIN = ("Skin", (0.93, 0.76, 0.6, 1))
IRON = ("TowerIron", (0.2, 0.2, 0.23, 1))


def plinth(width):
    return [m("Base", CUBE, (0, 0.17, 0), (width, 0.34, width), STONE_DARK),
            m("BaseTop", CUBE, (0, 0.36, 0), (width - 0.12, 0.06, width - 0.12), STONE)]


def square_ring(radius, count):
    """Points around a square of half-side `radius`, `count` along each side, corners once."""
    step = 2 * radius / (count - 1)
    points = []
    for i in range(count):
        points += [(-radius + i * step, -radius), (-radius + i * step, radius)]
    for i in range(1, count - 1):
        points += [(-radius, -radius + i * step), (radius, -radius + i * step)]
    return points


def merlons(radius, y, count, size, look):
    """Crenellations around a square top: `count` per side."""
    return [m("Merlon%d" % n, CUBE, (x, y, z), size, look) for n, (x, z) in enumerate(square_ring(radius, count))]


def banner(name, pos, look, rot_y=0, length=0.6):
    return group(name, pos, [
        m("Cloth", CUBE, (0, -length / 2, 0), (0.32, length, 0.03), look),
        m("Trim", CUBE, (0, -length + 0.03, 0.0), (0.34, 0.06, 0.04), GOLD),
    ], rot=(0, rot_y, 0))


def pennant(y, look, height=0.6):
    return [m("Pole", CYLINDER, (0, y + height / 2, 0), (0.04, height / 2, 0.04), WOOD_DARK),
            m("Flag", CUBE, (0.16, y + height - 0.1, 0), (0.3, 0.17, 0.02), look)]


# ---- archer ---------------------------------------------------------------------------

ARCHER_TUNIC = ("ArcherTunic", (0.2, 0.55, 0.28, 1))
ARCHER_HOOD = ("ArcherHood", (0.45, 0.3, 0.16, 1))
ROOF = ("ArcherRoof", (0.8, 0.3, 0.16, 1))


def archer_figure(y, scale, level):
    bow = ("ArcherBow", (0.42, 0.25, 0.1, 1))
    hero_parts = [
        m("Figure", CAPSULE, (0, 0.35, 0), (0.3, 0.22, 0.28), ARCHER_TUNIC),
        m("Head", SPHERE, (0, 0.7, 0), (0.22, 0.22, 0.22), SKIN),
        m("Hood", CONE, (0, 0.84, -0.02), (0.26, 0.2, 0.26), ARCHER_HOOD),
        m("Quiver", CYLINDER, (-0.1, 0.45, -0.16), (0.1, 0.16, 0.1), ARCHER_HOOD, rot=(-20, 0, 0)),
        m("Bow", CUBE, (0, 0.5, 0.32), (0.5, 0.06, 0.06), bow),
        {"id": "muzzle", "name": "Muzzle", "position": [0, 0.55, 0.45]},
    ]
    if level >= 3:
        hero_parts.insert(3, m("Cape", CUBE, (0, 0.38, -0.16), (0.32, 0.42, 0.03), ("ArcherCape", (0.8, 0.15, 0.15, 1))))
    shot = state("Shot", 0.3, [track("Bow", 0, [(0, [0, 0.5, 0.32]), (0.1, [0, 0.5, 0.18]), (0.3, [0, 0.5, 0.32])])],
                 loop=False)
    return group("Hero", (0, y, 0), hero_parts, ident="hero", components=[animator([shot])])


def archer(level):
    """An open lookout, so the archer shows from the battle camera's height: a wooden tower
    on level 1, stone below wood on level 2, a stone keep with battlements and a red-roofed
    corner turret on level 3. No roof over the archer."""
    width = (1.6, 1.7, 1.8)[level - 1]
    parts = plinth(width)
    if level == 1:
        body_top = 1.4
        parts += [m("Body", CUBE, (0, 0.88, 0), (1.05, 1.04, 1.05), WOOD)]
    elif level == 2:
        body_top = 1.9
        parts += [m("Lower", CUBE, (0, 0.75, 0), (1.25, 0.8, 1.25), STONE),
                  m("Body", CUBE, (0, 1.5, 0), (1.05, 0.8, 1.05), WOOD)]
    else:
        body_top = 2.4
        parts += [m("Lower", CUBE, (0, 1.0, 0), (1.35, 1.3, 1.35), STONE),
                  m("Body", CUBE, (0, 2.02, 0), (1.15, 0.76, 1.15), WOOD),
                  m("Band", CUBE, (0, 1.66, 0), (1.4, 0.06, 1.4), GOLD)]
    # Corner beams down the wooden body.
    h = (1.0, 0.8, 0.76)[level - 1]
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        parts.append(m("Beam%d" % (i + 1), CUBE, (x * 0.54, body_top - h / 2, z * 0.54), (0.1, h, 0.1), WOOD_DARK))
    platform = 1.35 + 0.1 * level
    parts.append(m("Platform", CUBE, (0, body_top + 0.05, 0), (platform, 0.1, platform), WOOD_DARK))
    half = platform / 2 - 0.05
    if level < 3:
        # A palisade of stakes around the platform, sharpened at the top.
        for n, (x, z) in enumerate(square_ring(half, 5 if level == 1 else 6)):
            parts.append(m("Stake%d" % n, CYLINDER, (x, body_top + 0.3, z), (0.1, 0.22, 0.1), WOOD))
            parts.append(m("StakeTip%d" % n, CONE, (x, body_top + 0.6, z), (0.1, 0.16, 0.1), WOOD))
    else:
        parts += merlons(half, body_top + 0.26, 4, (0.22, 0.32, 0.22), STONE)
        # The corner turret with its red cone roof, away from the archer.
        parts += [m("Turret", CYLINDER, (-half, body_top + 0.55, -half), (0.42, 0.55, 0.42), STONE),
                  m("TurretRoof", CONE, (-half, body_top + 1.32, -half), (0.56, 0.5, 0.56), ROOF)]
        parts.append(m("Finial", SPHERE, (-half, body_top + 1.6, -half), (0.1, 0.1, 0.1), GOLD))
        parts.append(banner("BannerF", (0, 1.6, 0.69), ARCHER_TUNIC, length=0.8))
        parts.append(banner("BannerL", (-0.69, 1.6, 0), ARCHER_TUNIC, rot_y=90, length=0.8))
    if level == 2:
        parts.append(m("Target", CYLINDER, (0, 1.2, 0.64), (0.46, 0.02, 0.46), ("ArcherTarget", (0.9, 0.88, 0.8, 1)), rot=(90, 0, 0)))
        parts.append(m("Bullseye", CYLINDER, (0, 1.2, 0.66), (0.2, 0.02, 0.2), ROOF, rot=(90, 0, 0)))
    # A pennant on a corner: green, then gold on the top level.
    pole = group("Pennant", (half, body_top + 0.1, half), pennant(0, GOLD if level == 3 else ARCHER_TUNIC, height=0.9 + 0.15 * level))
    parts.append(pole)
    parts.append(archer_figure(body_top + 0.1, 1, level))
    return parts


# ---- wizard ---------------------------------------------------------------------------

WIZ_STONE = ("WizardStone", (0.48, 0.5, 0.74, 1))
WIZ_TRIM = ("WizardTrim", (0.36, 0.3, 0.6, 1))
WIZ_ROBE = ("WizardRobe", (0.55, 0.22, 0.78, 1))
CRYSTAL = ("WizardCrystal", (0.55, 0.95, 1, 1))
ORB = ("WizardOrb", (1, 0.55, 0.15, 1))


def wizard_figure(y, level):
    staff = group("Staff", (0.28, 0.0, 0.1), [
        m("Pole", CYLINDER, (0, 0.5, 0), (0.05, 0.5, 0.05), WOOD_DARK),
        m("Orb", SPHERE, (0, 1.05, 0), (0.16 + 0.03 * level, 0.16 + 0.03 * level, 0.16 + 0.03 * level), ORB),
        {"id": "muzzle", "name": "Muzzle", "position": [0, 1.05, 0.1]},
    ])
    parts = [
        m("Robe", CONE, (0, 0.35, 0), (0.5, 0.7, 0.5), WIZ_ROBE),
        m("Head", SPHERE, (0, 0.78, 0), (0.22, 0.22, 0.22), SKIN),
        m("Beard", CONE, (0, 0.66, 0.08), (0.16, 0.2, 0.1), ("WizardBeard", (0.95, 0.95, 0.95, 1)), rot=(180, 0, 0)),
        m("Brim", CYLINDER, (0, 0.87, 0), (0.38, 0.02, 0.38), WIZ_ROBE),
        m("Hat", CONE, (0, 1.08, 0), (0.3, 0.42, 0.3), WIZ_ROBE),
        staff,
    ]
    if level >= 2:
        parts.insert(5, m("HatBand", CYLINDER, (0, 0.92, 0), (0.3, 0.03, 0.3), GOLD))
    shot = state("Shot", 0.4, [track("Staff", 1, [(0, [0, 0, 0]), (0.15, [35, 0, 0]), (0.4, [0, 0, 0])])], loop=False)
    return group("Hero", (0, y, 0), parts, ident="hero", components=[animator([shot])])


def wizard(level):
    width = (1.6, 1.7, 1.8)[level - 1]
    parts = plinth(width)
    height = (1.1, 1.7, 2.2)[level - 1]
    diameter = (1.05, 1.15, 1.2)[level - 1]
    top = 0.39 + height
    parts.append(m("Body", CYLINDER, (0, 0.39 + height / 2, 0), (diameter, height / 2, diameter), WIZ_STONE))
    parts.append(m("Ledge", CYLINDER, (0, top, 0), (diameter + 0.3, 0.06, diameter + 0.3), WIZ_TRIM))
    parts.append(m("Window", CUBE, (0, 0.39 + height * 0.6, diameter / 2), (0.18, 0.3, 0.04), ("WizardWindow", (1, 0.85, 0.35, 1))))
    # Crystals around the ledge: two, four, then six, the last ones tall.
    count = (2, 4, 6)[level - 1]
    for i in range(count):
        a = 2 * math.pi * (i + 0.5) / count
        r = diameter / 2 + 0.08
        size = 0.14 if level < 3 else 0.18
        parts.append(m("Crystal%d" % (i + 1), CONE, (r * math.sin(a), top + 0.18, r * math.cos(a)),
                       (size, 0.36 + 0.08 * level, size), CRYSTAL))
    if level >= 2:
        parts.append(m("Band", CYLINDER, (0, 0.39 + height * 0.3, 0), (diameter + 0.04, 0.05, diameter + 0.04), WIZ_TRIM))
    if level == 3:
        parts.append(m("GoldBand", CYLINDER, (0, top - 0.1, 0), (diameter + 0.06, 0.04, diameter + 0.06), GOLD))
        parts.append(banner("BannerF", (0, 0.39 + height * 0.9, diameter / 2 + 0.02), WIZ_ROBE, length=0.7))
        parts.append(m("Star", SPHERE, (0, top + 1.9, 0), (0.16, 0.16, 0.16), ("WizardStar", (1, 0.95, 0.6, 1)), shadows=False))
    parts.append(wizard_figure(top + 0.05, level))
    return parts


# ---- mortar ---------------------------------------------------------------------------

MORTAR_STONE = ("MortarStone", (0.52, 0.48, 0.44, 1))
MORTAR_TRIM = ("MortarTrim", (0.75, 0.32, 0.14, 1))
BRASS = ("MortarBrass", (0.85, 0.65, 0.25, 1))
SACK = ("MortarSack", (0.78, 0.7, 0.5, 1))
MORTAR_BANNER = ("MortarBanner", (0.75, 0.18, 0.14, 1))

MUZZLE_SMOKE = {
    "type": "ParticleSystem",
    "fields": {
        "duration": 0.2, "looping": False, "playOnAwake": False, "destroyWhenDone": False,
        "startLifetime": [0.4, 0.8], "startSpeed": [0.5, 1.5], "startSize": [0.15, 0.3],
        "startColor": [0.75, 0.72, 0.68, 0.9], "endColor": [0.5, 0.5, 0.5, 0], "endSize": 2.5,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 14}], "shape": 1, "radius": 0.1, "angle": 20,
    },
}


def mortar_figure(y, level):
    bore = (0.34, 0.4, 0.46)[level - 1]
    length = (0.36, 0.42, 0.48)[level - 1]
    barrel = group("Barrel", (0, 0.3, 0), [
        m("Tube", CYLINDER, (0, length, 0), (bore, length, bore), IRON),
        m("Rim", CYLINDER, (0, 2 * length, 0), (bore + 0.08, 0.05, bore + 0.08), BRASS if level == 3 else MORTAR_TRIM),
        m("Bore", CYLINDER, (0, 2 * length + 0.03, 0), (bore - 0.08, 0.03, bore - 0.08), ("MortarBore", (0.05, 0.05, 0.05, 1))),
        {"id": "muzzle", "name": "Muzzle", "position": [0, 2 * length + 0.1, 0], "components": [MUZZLE_SMOKE]},
    ], rot=(-35, 0, 0))
    parts = [
        m("Turret", CYLINDER, (0, 0.12, 0), (0.9, 0.12, 0.9), WOOD_DARK),
        m("CheekL", CUBE, (-0.3, 0.32, 0), (0.1, 0.35, 0.5), WOOD),
        m("CheekR", CUBE, (0.3, 0.32, 0), (0.1, 0.35, 0.5), WOOD),
        barrel,
    ]
    if level >= 2:
        parts.insert(1, m("Ring", CYLINDER, (0, 0.26, 0), (0.95, 0.03, 0.95), IRON))
    return group("Hero", (0, y, 0), parts, ident="hero")


def mortar(level):
    width = (1.7, 1.8, 1.9)[level - 1]
    parts = plinth(width)
    height = (0.75, 1.05, 1.35)[level - 1]
    body = (1.4, 1.5, 1.6)[level - 1]
    top = 0.39 + height
    parts.append(m("Body", CUBE, (0, 0.39 + height / 2, 0), (body, height, body), MORTAR_STONE))
    parts.append(m("Ledge", CUBE, (0, top, 0), (body + 0.1, 0.08, body + 0.1), MORTAR_TRIM))
    # Cannonballs stacked by the wall: three, five, then seven.
    balls = [(-0.5, 0.5), (-0.3, 0.55), (-0.4, 0.36), (0.5, 0.5), (0.32, 0.56), (0.52, 0.3), (0.42, 0.42)]
    for i in range((3, 5, 7)[level - 1]):
        x, z = balls[i]
        lift = 0.12 if i in (2, 6) else 0
        parts.append(m("Ball%d" % (i + 1), SPHERE, (x, top + 0.13 + lift, z), (0.2, 0.2, 0.2), IRON))
    if level >= 2:
        for i, (x, z) in enumerate(((-1, 0), (1, 0), (0, -1))):
            parts.append(m("Sack%d" % (i + 1), CAPSULE, (x * (body / 2 - 0.12), top + 0.12, z * (body / 2 - 0.12)),
                           (0.2, 0.2, 0.2), SACK, rot=(0, 0, 90) if z == 0 else (90, 0, 90)))
    if level == 3:
        parts += merlons(body / 2 - 0.05, top + 0.16, 4, (0.22, 0.24, 0.22), MORTAR_STONE)
        parts.append(banner("BannerF", (0, top - 0.1, body / 2 + 0.02), MORTAR_BANNER, length=0.75))
        parts.append(banner("BannerB", (0, top - 0.1, -body / 2 - 0.02), MORTAR_BANNER, length=0.75))
    parts.append(mortar_figure(top + 0.04, level))
    return parts


# ---- sorcerer -------------------------------------------------------------------------

SORC_STONE = ("SorcererStone", (0.36, 0.32, 0.38, 1))
SORC_ROBE = ("SorcererRobe", (0.08, 0.5, 0.48, 1))
SORC_TRIM = ("SorcererTrim", (0.3, 0.22, 0.3, 1))
BREW = ("SorcererBrew", (0.55, 1, 0.3, 1))
FLASK_PINK = ("FlaskPink", (1, 0.4, 0.7, 0.9))
FLASK_CYAN = ("FlaskCyan", (0.35, 0.95, 0.95, 0.9))
FLASK_LIME = ("FlaskLime", (0.45, 0.95, 0.35, 0.85))


def sorcerer_figure(y, level):
    parts = [
        m("Robe", CAPSULE, (0, 0.36, 0), (0.36, 0.26, 0.34), SORC_ROBE),
        m("Hood", SPHERE, (0, 0.76, -0.03), (0.3, 0.3, 0.3), SORC_ROBE),
        m("Face", SPHERE, (0, 0.74, 0.06), (0.2, 0.2, 0.16), ("SorcererSkin", (0.8, 0.9, 0.7, 1))),
        m("Flask", SPHERE, (0.22, 0.45, 0.25), (0.14 + 0.02 * level, 0.14 + 0.02 * level, 0.14 + 0.02 * level), FLASK_LIME),
        {"id": "muzzle", "name": "Muzzle", "position": [0.22, 0.55, 0.3]},
    ]
    idle = state("Idle", 2, [track("Flask", 0, [(0, [0.22, 0.45, 0.25]), (1, [0.22, 0.52, 0.25]), (2, [0.22, 0.45, 0.25])])])
    return group("Hero", (0, y, 0), parts, ident="hero", components=[animator([idle], default="Idle")])


def sorcerer(level):
    width = (1.6, 1.7, 1.8)[level - 1]
    parts = plinth(width)
    height = (1.0, 1.5, 2.0)[level - 1]
    body = (1.05, 1.15, 1.2)[level - 1]
    top = 0.39 + height
    parts.append(m("Body", CUBE, (0, 0.39 + height / 2, 0), (body, height, body), SORC_STONE, rot=(0, 45, 0)))
    parts.append(m("Ledge", CYLINDER, (0, top, 0), (body + 0.45, 0.05, body + 0.45), SORC_TRIM))
    cauldron = (0.38, 0.45, 0.52)[level - 1]
    parts += [
        m("Cauldron", SPHERE, (-0.42, top + 0.16, -0.3), (cauldron, cauldron * 0.8, cauldron), IRON),
        m("Brew", CYLINDER, (-0.42, top + 0.16 + cauldron * 0.3, -0.3), (cauldron * 0.8, 0.02, cauldron * 0.8), BREW, shadows=False),
    ]
    if level >= 2:
        parts.append(m("Shelf", CUBE, (0.45, top + 0.3, -0.35), (0.4, 0.04, 0.16), WOOD))
        for i, look in enumerate((FLASK_PINK, FLASK_CYAN, FLASK_LIME)):
            parts.append(m("Vial%d" % (i + 1), SPHERE, (0.32 + 0.13 * i, top + 0.38, -0.35), (0.1, 0.12, 0.1), look))
        parts.append(m("Drip", CYLINDER, (0, 0.39 + height * 0.5, body * 0.71), (0.16, height * 0.3, 0.03), BREW, shadows=False))
    if level == 3:
        parts.append(m("Spire", CONE, (0.42, top + 0.7, 0.35), (0.3, 1.2, 0.3), SORC_STONE, rot=(0, 0, -8)))
        parts.append(m("Skull", SPHERE, (0.47, top + 1.35, 0.35), (0.2, 0.18, 0.2), ("SorcererBone", (0.95, 0.92, 0.8, 1))))
        parts.append(m("Glow", SPHERE, (-0.42, top + 0.45, -0.3), (0.2, 0.2, 0.2), BREW, shadows=False))
        parts.append(banner("BannerR", (body * 0.72, top - 0.08, 0), SORC_ROBE, rot_y=90, length=0.7))
    parts.append(sorcerer_figure(top + 0.03, level))
    return parts


TOWERS = {"Archer": archer, "Wizard": wizard, "Mortar": mortar, "Sorcerer": sorcerer}
