"""The enemies' figures: the visual children of assets/templates/<Kind>.json.

Each enemy is drawn from several primitives under a "Figure" object whose Animator walks it
(state "Walk", looping, played when it wakes); limbs swing about pivots at the hip and the
shoulder. Colours are chosen against the fields' grass, dirt, water and rock: none of them is
a mid green, a mid brown, a blue or a grey. The script writes only each template's "children"
and the Enemy's visual fields (overhead panel, its height); the Enemy's numbers stay as the
file has them.

Run from the repository: python3 tools/figures/make_figures.py
"""

from figure_json import animator, bob, group, mesh, state, swing, track

CUBE, SPHERE, CYLINDER, CONE, CAPSULE = 0, 1, 2, 3, 4

AIM = {"id": "aim", "name": "DamagePoint"}


def leg(name, hip, size, material, color, foot=None):
    """A leg hanging from a pivot at the hip: a box of `size` whose top is at the pivot."""
    parts = [mesh("Leg", CUBE, (0, -size[1] / 2, 0), size, material, color)]
    if foot:
        fsize, fmat, fcolor = foot
        parts.append(mesh("Foot", CUBE, (0, -size[1] + fsize[1] / 2, fsize[2] / 4), fsize, fmat, fcolor))
    return group(name, hip, parts)


def arm(name, shoulder, radius, length, material, color, held=()):
    """An arm hanging from a pivot at the shoulder: a capsule, with what the hand holds."""
    parts = [mesh("Arm", CAPSULE, (0, -length / 2, 0), (radius, length / 2, radius), material, color)]
    return group(name, shoulder, parts + list(held))


def walk(duration, legs, arms=(), degrees=28, arm_degrees=22, bob_height=0.04, extra=()):
    """The walking state: legs in pairs swinging opposite, arms against their own side's leg,
    the figure rising at every step."""
    tracks = [bob("", duration, (0, 0, 0), bob_height)]
    for i, name in enumerate(legs):
        tracks.append(swing(name, duration, degrees, phase=0.5 * (i % 2)))
    for i, name in enumerate(arms):
        tracks.append(swing(name, duration, arm_degrees, phase=0.5 * ((i + 1) % 2)))
    tracks.extend(extra)
    return animator([state("Walk", duration, tracks)], default="Walk")


def goblin():
    tunic, skin, dark = (0.95, 0.5, 0.08, 1), (0.78, 0.86, 0.28, 1), (0.32, 0.16, 0.1, 1)
    parts = [
        leg("LegL", (-0.09, 0.38, 0), (0.1, 0.36, 0.11), "GoblinDark", dark),
        leg("LegR", (0.09, 0.38, 0), (0.1, 0.36, 0.11), "GoblinDark", dark),
        mesh("Body", CAPSULE, (0, 0.56, 0), (0.36, 0.21, 0.3), "GoblinTunic", tunic),
        mesh("Belt", CYLINDER, (0, 0.45, 0), (0.37, 0.03, 0.31), "GoblinDark", dark),
        mesh("Head", SPHERE, (0, 0.93, 0.02), (0.36, 0.33, 0.34), "GoblinSkin", skin),
        mesh("Nose", CONE, (0, 0.92, 0.2), (0.07, 0.14, 0.07), "GoblinSkin", skin, rot=(80, 0, 0)),
        mesh("EarL", CONE, (-0.22, 0.98, 0), (0.09, 0.28, 0.06), "GoblinSkin", skin, rot=(0, 0, 70)),
        mesh("EarR", CONE, (0.22, 0.98, 0), (0.09, 0.28, 0.06), "GoblinSkin", skin, rot=(0, 0, -70)),
        mesh("Hood", CONE, (0, 1.13, -0.03), (0.3, 0.24, 0.3), "GoblinTunic", tunic, rot=(-15, 0, 0)),
        arm("ArmL", (-0.21, 0.7, 0), 0.09, 0.28, "GoblinSkin", skin),
        arm("ArmR", (0.21, 0.7, 0), 0.09, 0.28, "GoblinSkin", skin,
            [mesh("Dagger", CUBE, (0, -0.3, 0.1), (0.04, 0.04, 0.24), "EnemySteel", (0.85, 0.86, 0.9, 1))]),
    ]
    return dict(
        figure=group("Figure", children=parts,
                     components=[walk(0.36, ["LegL", "LegR"], ["ArmL", "ArmR"], degrees=32)]),
        aim=(0, 0.6, 0), panel="EnemyPanelSmall", offset=(0, 1.55, 0))


def wolf():
    fur, pale, eye = (0.2, 0.18, 0.21, 1), (0.86, 0.84, 0.8, 1), (1, 0.75, 0.1, 1)
    legs = []
    for name, x, z in (("LegFL", -0.13, 0.3), ("LegFR", 0.13, 0.3), ("LegBL", -0.13, -0.3), ("LegBR", 0.13, -0.3)):
        legs.append(leg(name, (x, 0.46, z), (0.11, 0.44, 0.12), "WolfFur", fur))
    parts = legs + [
        mesh("Body", CAPSULE, (0, 0.56, 0), (0.4, 0.42, 0.36), "WolfFur", fur, rot=(90, 0, 0)),
        mesh("Chest", SPHERE, (0, 0.52, 0.32), (0.3, 0.3, 0.26), "WolfPale", pale),
        mesh("Neck", CAPSULE, (0, 0.7, 0.42), (0.24, 0.16, 0.24), "WolfFur", fur, rot=(-40, 0, 0)),
        mesh("Head", SPHERE, (0, 0.82, 0.56), (0.3, 0.28, 0.32), "WolfFur", fur),
        mesh("Snout", CUBE, (0, 0.79, 0.78), (0.14, 0.11, 0.28), "WolfFur", fur, rot=(8, 0, 0)),
        mesh("Jaw", CUBE, (0, 0.72, 0.75), (0.12, 0.05, 0.22), "WolfPale", pale),
        mesh("Nose", SPHERE, (0, 0.8, 0.93), (0.07, 0.06, 0.06), "EnemyBlack", (0.05, 0.05, 0.05, 1)),
        mesh("EyeL", SPHERE, (-0.08, 0.88, 0.69), (0.05, 0.05, 0.05), "WolfEye", eye, shadows=False),
        mesh("EyeR", SPHERE, (0.08, 0.88, 0.69), (0.05, 0.05, 0.05), "WolfEye", eye, shadows=False),
        mesh("EarL", CONE, (-0.09, 1.02, 0.5), (0.1, 0.22, 0.08), "WolfFur", fur, rot=(-10, 0, 0)),
        mesh("EarR", CONE, (0.09, 1.02, 0.5), (0.1, 0.22, 0.08), "WolfFur", fur, rot=(-10, 0, 0)),
        mesh("Mane", SPHERE, (0, 0.74, 0.36), (0.38, 0.34, 0.3), "WolfMane", (0.34, 0.32, 0.36, 1)),
        group("TailRoot", (0, 0.68, -0.42), [
            # Hanging back and down, bushy at the end: a wolf's, not a cat's.
            mesh("Tail", CAPSULE, (0, -0.1, -0.16), (0.13, 0.2, 0.13), "WolfFur", fur, rot=(-125, 0, 0)),
            mesh("TailTip", SPHERE, (0, -0.24, -0.3), (0.14, 0.16, 0.14), "WolfPale", pale),
        ]),
    ]
    duration = 0.42
    # A trot: each front leg with the opposite hind leg; the tail wags once a stride.
    tracks = [
        bob("", duration, (0, 0, 0), 0.05),
        swing("LegFL", duration, 34), swing("LegBR", duration, 34),
        swing("LegFR", duration, 34, phase=0.5), swing("LegBL", duration, 34, phase=0.5),
        swing("TailRoot", duration, 18, axis=1),
    ]
    return dict(
        figure=group("Figure", children=parts, scale=(1.15, 1.15, 1.15),
                     components=[animator([state("Walk", duration, tracks)], default="Walk")]),
        aim=(0, 0.6, 0.1), panel="EnemyPanelSmall", offset=(0, 1.45, 0))


def orc():
    armour, skin, iron, dark = (0.72, 0.12, 0.14, 1), (0.6, 0.66, 0.3, 1), (0.3, 0.3, 0.34, 1), (0.2, 0.12, 0.1, 1)
    axe = [
        mesh("Haft", CYLINDER, (0, -0.55, 0.15), (0.06, 0.32, 0.06), "EnemyWood", (0.5, 0.32, 0.18, 1), rot=(70, 0, 0)),
        mesh("Blade", CUBE, (0, -0.48, 0.42), (0.04, 0.3, 0.22), "EnemySteel", (0.85, 0.86, 0.9, 1), rot=(70, 0, 0)),
    ]
    parts = [
        leg("LegL", (-0.2, 0.66, 0), (0.22, 0.62, 0.24), "OrcDark", dark, foot=((0.24, 0.1, 0.32), "OrcDark", dark)),
        leg("LegR", (0.2, 0.66, 0), (0.22, 0.62, 0.24), "OrcDark", dark, foot=((0.24, 0.1, 0.32), "OrcDark", dark)),
        mesh("Hips", CUBE, (0, 0.72, 0), (0.66, 0.2, 0.4), "OrcDark", dark),
        mesh("Chest", CUBE, (0, 1.05, 0), (0.82, 0.52, 0.48), "OrcArmour", armour),
        mesh("Belt", CUBE, (0, 0.82, 0), (0.72, 0.08, 0.44), "OrcIron", iron),
        mesh("PadL", SPHERE, (-0.44, 1.28, 0), (0.36, 0.26, 0.38), "OrcIron", iron),
        mesh("PadR", SPHERE, (0.44, 1.28, 0), (0.36, 0.26, 0.38), "OrcIron", iron),
        mesh("Head", SPHERE, (0, 1.5, 0.06), (0.4, 0.38, 0.4), "OrcSkin", skin),
        mesh("Jaw", CUBE, (0, 1.4, 0.16), (0.3, 0.12, 0.2), "OrcSkin", skin),
        mesh("TuskL", CONE, (-0.09, 1.5, 0.25), (0.05, 0.12, 0.05), "EnemyBone", (0.95, 0.92, 0.8, 1)),
        mesh("TuskR", CONE, (0.09, 1.5, 0.25), (0.05, 0.12, 0.05), "EnemyBone", (0.95, 0.92, 0.8, 1)),
        mesh("Helm", SPHERE, (0, 1.62, 0.02), (0.42, 0.22, 0.42), "OrcIron", iron),
        arm("ArmL", (-0.52, 1.2, 0), 0.2, 0.5, "OrcSkin", skin),
        arm("ArmR", (0.52, 1.2, 0), 0.2, 0.5, "OrcSkin", skin, axe),
    ]
    return dict(
        figure=group("Figure", children=parts,
                     components=[walk(0.7, ["LegL", "LegR"], ["ArmL", "ArmR"], degrees=24, arm_degrees=18,
                                      bob_height=0.05)]),
        aim=(0, 1.0, 0), panel="EnemyPanel", offset=(0, 2.2, 0))


def troll():
    hide, belly, cloth, bone = (0.5, 0.34, 0.68, 1), (0.66, 0.52, 0.8, 1), (0.3, 0.2, 0.12, 1), (0.95, 0.92, 0.8, 1)
    club = [
        mesh("Club", CYLINDER, (0, -1.0, 0.22), (0.2, 0.42, 0.2), "EnemyWood", (0.5, 0.32, 0.18, 1), rot=(60, 0, 0)),
        mesh("ClubKnob", SPHERE, (0, -0.82, 0.56), (0.34, 0.34, 0.34), "EnemyWood", (0.5, 0.32, 0.18, 1)),
    ]
    parts = [
        leg("LegL", (-0.34, 0.72, 0), (0.36, 0.72, 0.4), "TrollHide", hide, foot=((0.4, 0.12, 0.5), "TrollHide", hide)),
        leg("LegR", (0.34, 0.72, 0), (0.36, 0.72, 0.4), "TrollHide", hide, foot=((0.4, 0.12, 0.5), "TrollHide", hide)),
        mesh("Cloth", CUBE, (0, 0.78, 0), (0.9, 0.3, 0.62), "TrollCloth", cloth),
        group("Torso", (0, 0.9, 0), [
            # Hunched: the back leans forward over the hips and the head hangs low in front.
            mesh("Back", CAPSULE, (0, 0.55, 0.12), (1.0, 0.55, 0.8), "TrollHide", hide, rot=(35, 0, 0)),
            mesh("Belly", SPHERE, (0, 0.35, 0.3), (0.78, 0.7, 0.6), "TrollBelly", belly),
            mesh("Hump", SPHERE, (0, 1.02, -0.12), (0.8, 0.5, 0.7), "TrollHide", hide),
            mesh("Head", SPHERE, (0, 0.86, 0.68), (0.46, 0.42, 0.46), "TrollHide", hide),
            mesh("Brow", CUBE, (0, 0.98, 0.86), (0.4, 0.1, 0.14), "TrollBelly", belly),
            mesh("TuskL", CONE, (-0.13, 0.74, 0.9), (0.07, 0.2, 0.07), "EnemyBone", bone, rot=(-20, 0, 0)),
            mesh("TuskR", CONE, (0.13, 0.74, 0.9), (0.07, 0.2, 0.07), "EnemyBone", bone, rot=(-20, 0, 0)),
            mesh("EarL", CONE, (-0.3, 0.95, 0.62), (0.1, 0.24, 0.08), "TrollHide", hide, rot=(0, 0, 60)),
            mesh("EarR", CONE, (0.3, 0.95, 0.62), (0.1, 0.24, 0.08), "TrollHide", hide, rot=(0, 0, -60)),
            # Long arms that nearly reach the ground.
            arm("ArmL", (-0.66, 0.8, 0.35), 0.3, 1.05, "TrollHide", hide),
            arm("ArmR", (0.66, 0.8, 0.35), 0.3, 1.05, "TrollHide", hide, club),
        ]),
    ]
    duration = 1.1
    tracks = [
        bob("", duration, (0, 0, 0), 0.08),
        swing("LegL", duration, 20), swing("LegR", duration, 20, phase=0.5),
        swing("Torso/ArmL", duration, 16, phase=0.5), swing("Torso/ArmR", duration, 12),
        # The heavy body rolls from side to side with each step.
        swing("Torso", duration, 5, axis=2),
    ]
    return dict(
        figure=group("Figure", children=parts,
                     components=[animator([state("Walk", duration, tracks)], default="Walk")]),
        aim=(0, 1.3, 0.2), panel="EnemyPanelLarge", offset=(0, 2.85, 0))


def shieldbearer():
    plate, tabard, gold, dark = (0.16, 0.2, 0.44, 1), (0.82, 0.12, 0.16, 1), (0.96, 0.76, 0.16, 1), (0.14, 0.14, 0.18, 1)
    shield = [
        mesh("Shield", CUBE, (0.0, -0.3, 0.32), (0.78, 1.05, 0.1), "ShieldGold", gold),
        mesh("Band", CUBE, (0.0, -0.3, 0.38), (0.16, 1.0, 0.04), "ShieldRed", tabard),
        mesh("Boss", SPHERE, (0.0, -0.2, 0.4), (0.22, 0.22, 0.12), "EnemySteel", (0.85, 0.86, 0.9, 1)),
    ]
    spear = [
        mesh("Spear", CYLINDER, (0, -0.2, 0.1), (0.05, 0.85, 0.05), "EnemyWood", (0.5, 0.32, 0.18, 1)),
        mesh("Point", CONE, (0, 0.72, 0.1), (0.1, 0.24, 0.1), "EnemySteel", (0.85, 0.86, 0.9, 1)),
    ]
    parts = [
        leg("LegL", (-0.17, 0.66, 0), (0.2, 0.64, 0.22), "ShieldPlate", plate),
        leg("LegR", (0.17, 0.66, 0), (0.2, 0.64, 0.22), "ShieldPlate", plate),
        mesh("Body", CUBE, (0, 1.0, 0), (0.62, 0.66, 0.42), "ShieldPlate", plate),
        mesh("Tabard", CUBE, (0, 0.86, 0.2), (0.42, 0.7, 0.06), "ShieldRed", tabard),
        mesh("Head", SPHERE, (0, 1.52, 0), (0.36, 0.36, 0.36), "ShieldPlate", plate),
        mesh("Helm", CYLINDER, (0, 1.6, 0), (0.4, 0.08, 0.4), "ShieldGold", gold),
        mesh("Plume", CONE, (0, 1.84, -0.02), (0.12, 0.36, 0.12), "ShieldRed", tabard),
        mesh("Visor", CUBE, (0, 1.52, 0.17), (0.24, 0.05, 0.04), "EnemyBlack", (0.05, 0.05, 0.05, 1)),
        # The shield arm stays still in front; the spear arm swings a little.
        group("ShieldArm", (-0.36, 1.2, 0.1), shield),
        arm("ArmR", (0.4, 1.22, 0), 0.16, 0.5, "ShieldPlate", plate, spear),
    ]
    return dict(
        figure=group("Figure", children=parts,
                     components=[walk(0.8, ["LegL", "LegR"], ["ArmR"], degrees=22, arm_degrees=10,
                                      bob_height=0.04)]),
        aim=(0, 1.0, 0), panel="EnemyPanel", offset=(0, 2.3, 0))


def ogre():
    skin, cloth, gold, cape, bone = (0.94, 0.44, 0.56, 1), (0.32, 0.18, 0.1, 1), (1, 0.8, 0.15, 1), (0.45, 0.1, 0.5, 1), (0.95, 0.92, 0.8, 1)
    hammer = [
        mesh("Handle", CYLINDER, (0, -1.0, 0.1), (0.12, 0.6, 0.12), "EnemyWood", (0.5, 0.32, 0.18, 1)),
        mesh("Head", CUBE, (0, -1.65, 0.1), (0.5, 0.36, 0.36), "EnemySteel", (0.85, 0.86, 0.9, 1)),
    ]
    parts = [
        leg("LegL", (-0.45, 1.0, 0), (0.5, 1.0, 0.55), "OgreSkin", skin, foot=((0.56, 0.16, 0.7), "OgreCloth", cloth)),
        leg("LegR", (0.45, 1.0, 0), (0.5, 1.0, 0.55), "OgreSkin", skin, foot=((0.56, 0.16, 0.7), "OgreCloth", cloth)),
        mesh("Loincloth", CUBE, (0, 1.05, 0), (1.3, 0.42, 0.9), "OgreCloth", cloth),
        mesh("Belly", SPHERE, (0, 1.7, 0.1), (1.55, 1.45, 1.3), "OgreSkin", skin),
        mesh("Belt", CYLINDER, (0, 1.25, 0.05), (1.32, 0.07, 1.1), "OgreGold", gold),
        mesh("Shoulders", CAPSULE, (0, 2.35, 0), (0.7, 0.9, 0.7), "OgreSkin", skin, rot=(0, 0, 90)),
        mesh("Cape", CUBE, (0, 1.6, -0.66), (1.5, 1.35, 0.08), "OgreCape", cape, rot=(-14, 0, 0)),
        mesh("Head", SPHERE, (0, 2.85, 0.18), (0.7, 0.66, 0.66), "OgreSkin", skin),
        mesh("Jaw", CUBE, (0, 2.66, 0.42), (0.5, 0.2, 0.26), "OgreSkin", skin),
        mesh("TuskL", CONE, (-0.16, 2.78, 0.54), (0.08, 0.2, 0.08), "EnemyBone", bone),
        mesh("TuskR", CONE, (0.16, 2.78, 0.54), (0.08, 0.2, 0.08), "EnemyBone", bone),
        group("Crown", (0, 3.2, 0.14), [
            mesh("Band", CYLINDER, (0, 0, 0), (0.56, 0.1, 0.56), "OgreGold", gold),
            mesh("SpikeF", CONE, (0, 0.2, 0.22), (0.14, 0.26, 0.14), "OgreGold", gold),
            mesh("SpikeL", CONE, (-0.22, 0.2, 0), (0.14, 0.26, 0.14), "OgreGold", gold),
            mesh("SpikeR", CONE, (0.22, 0.2, 0), (0.14, 0.26, 0.14), "OgreGold", gold),
            mesh("SpikeB", CONE, (0, 0.2, -0.22), (0.14, 0.26, 0.14), "OgreGold", gold),
        ]),
        arm("ArmL", (-0.95, 2.4, 0), 0.42, 1.25, "OgreSkin", skin),
        arm("ArmR", (0.95, 2.4, 0), 0.42, 1.25, "OgreSkin", skin, hammer),
    ]
    return dict(
        figure=group("Figure", children=parts,
                     components=[walk(1.4, ["LegL", "LegR"], ["ArmL", "ArmR"], degrees=16, arm_degrees=12,
                                      bob_height=0.1)]),
        aim=(0, 1.7, 0), panel="EnemyPanelBoss", offset=(0, 4.0, 0))


ENEMIES = {
    "Goblin": goblin,
    "Wolf": wolf,
    "Orc": orc,
    "Troll": troll,
    "Shieldbearer": shieldbearer,
    "Ogre": ogre,
}


def children_of(kind):
    """The template's children and its Enemy's visual fields."""
    design = ENEMIES[kind]()
    aim = dict(AIM, position=list(design["aim"]))
    return [design["figure"], aim], design


# The overhead panels by size: (template name, bar width, bar height, fill colour).
PANELS = [
    ("EnemyPanelSmall", 46, 7, (0.9, 0.2, 0.2, 1)),
    ("EnemyPanel", 64, 8, (0.9, 0.2, 0.2, 1)),
    ("EnemyPanelLarge", 86, 10, (0.9, 0.2, 0.2, 1)),
    ("EnemyPanelBoss", 130, 13, (0.95, 0.15, 0.35, 1)),
]
