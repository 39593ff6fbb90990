#!/usr/bin/env python3
"""Writes the household's figures and how they move: assets/prefabs/<Who>Figure.json,
the clips assets/anim/<who>_<motion>.clip.json and the animator controllers
assets/anim/<who>.animator.json of Mother, Father, Baby and the player.

A figure is a tree of rigid parts hung from joints (hips, torso, head, upper and lower
arms and legs, each an empty pivot at the joint with its primitives below it), so a
clip moves it by turning a dozen pivots. Every clip of a figure drives the same set of
joints, so switching states never leaves a limb where the last clip put it. The five
material slots a skin swaps are the objects named Hair, Skin, Shirt, Trousers and
Shoes; the other primitives of a slot follow them (materialFrom).

Rigid parts on pivots rather than a skinned mesh: the figures are primitives already,
a dozen joint transforms per figure cost next to nothing in a headless frame, and no
vertex weights, bind poses or skinning path in the renderer are needed.

Feet are at the figure's origin, +Z forward, Y up. A positive turn about X swings a
hanging limb backward. Walk and run cycles are one second long and cover a known
stride; their states play at the mover's speed divided by that stride, so feet keep
pace with the ground. Run it again after changing a figure and commit the results.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
EYE = {"color": "#1b1410", "castShadows": False}
JOINTS = ["Hips", "Hips/Torso", "Hips/Torso/Head", "Hips/Torso/ArmL", "Hips/Torso/ArmR",
          "Hips/Torso/ArmL/ForearmL", "Hips/Torso/ArmR/ForearmR", "Hips/LegL", "Hips/LegR",
          "Hips/LegL/ShinL", "Hips/LegR/ShinR"]


def r3(v):
    return [round(x, 4) for x in v]


def node(name, pos=(0, 0, 0), shape=None, size=None, material=None, follow=None, rot=None, children=(), extra=None):
    o = {"name": name}
    t = {}
    if any(pos):
        t["position"] = r3(pos)
    if rot and any(rot):
        t["rotation"] = r3(rot)
    if t:
        o["transform"] = t
    if shape:
        c = {"type": "MeshRenderer", "shape": shape, "size": r3(size)}
        if material:
            c["material"] = material
        if follow:
            c["materialFrom"] = follow
        if extra:
            c.update(extra)
        o["components"] = [c]
    if children:
        o["children"] = list(children)
    return o


def limb(name, pos, length, width, follow, child=None, end=None, rot=None):
    """A joint at pos with a capsule hanging below it; child joint (or end part) at its far end."""
    kids = [node(name + "Mesh", (0, -length / 2, 0), "Capsule", (width, length + width * 0.6, width), follow=follow)]
    if child:
        kids.append(child)
    if end:
        kids.append(end)
    return node(name, pos, rot=rot, children=kids)


def humanoid(who, d):
    """A standing figure from its measurements d (metres)."""
    m = lambda slot: f"{who}_{slot}" if who != "Player" else f"Player_{slot}_1"
    head_path, shirt_path = "Hips/Torso/Head/Skin", "Hips/Torso/Shirt"
    trousers_path, shoe_path = "Hips/Trousers", "Hips/LegL/ShinL/FootL/Shoes"
    hair_path = "Hips/Torso/Head/Hair"

    def arm(side):
        sx = -1 if side == "L" else 1
        hand = node("Hand" + side, (0, -d["fore"], 0), "Sphere", d["hand"], follow=head_path)
        fore = limb("Forearm" + side, (0, -d["upper"], 0), d["fore"], d["armW"] * 0.85,
                    shirt_path if d["longSleeves"] else head_path, end=hand)
        return limb("Arm" + side, (sx * d["shoulderX"], d["shoulderY"], 0), d["upper"], d["armW"], shirt_path, child=fore)

    def leg(side):
        sx = -1 if side == "L" else 1
        shoe = {"name": "Shoes"} if side == "L" else {"name": "ShoeR"}
        foot = node("Foot" + side, (0, -d["shin"], 0), children=[
            node(shoe["name"], (0, d["shoe"][1] / 2 - d["ankle"], d["shoe"][2] * 0.25), "Box", d["shoe"],
                 material=m("Shoes") if side == "L" else None, follow=None if side == "L" else shoe_path)])
        shin = limb("Shin" + side, (0, -d["thigh"], 0), d["shin"], d["legW"] * 0.85, d["shinSlot"], end=foot)
        return limb("Leg" + side, (sx * d["hipX"], 0, 0), d["thigh"], d["legW"], d["thighSlot"], child=shin)

    head_kids = [node("Skin", (0, d["headUp"], 0), "Sphere", d["head"], material=m("Skin"), children=[
        node("Nose", (0, -0.01, d["head"][2] * 0.5), "Sphere", d["nose"], follow=head_path)])]
    head_kids.append(node("Hair", (0, d["headUp"] + d["hairUp"], -0.014), "Sphere", d["hair"], material=m("Hair"),
                          children=[node(n, p, s, z, follow=hair_path, rot=r) for n, p, s, z, r in d["hairBits"]]))
    for side, sx in (("L", -1), ("R", 1)):
        head_kids.append(node("Eye" + side, (sx * d["eyeX"], d["headUp"] + 0.02, d["head"][2] * 0.44), "Sphere",
                              d["eye"], extra=EYE))
    head = node("Head", (0, d["neckY"], 0), children=[
        node("Neck", (0, -0.03, 0), "Cylinder", d["neck"], follow=head_path)] + head_kids)
    shirt_h = d["shirt"][1]
    torso_kids = [node("Shirt", (0, d["shirtY"], 0), "Box", d["shirt"], material=m("Shirt"), children=[
        node("Shoulders", (0, shirt_h / 2 - d["shoulderDrop"], 0), "Capsule", d["shoulders"], follow=shirt_path,
             rot=(0, 0, 90))] + [node(n, p, s, z, follow=shirt_path) for n, p, s, z in d.get("shirtBits", [])]),
        head, arm("L"), arm("R")]
    hips_kids = [node("Trousers", (0, d["trousersY"], 0), d["trousersShape"], d["trousers"], material=m("Trousers"),
                      children=[node(n, p, s, z, follow=trousers_path) for n, p, s, z in d.get("trousersBits", [])]),
                 node("Torso", (0, 0, 0), children=torso_kids), leg("L"), leg("R")]
    return {"name": f"{who}Figure", "children": [node("Hips", (0, d["hipY"], 0), children=hips_kids)]}


MOTHER = dict(
    hipY=0.9, hipX=0.096, thigh=0.42, shin=0.42, ankle=0.06, legW=0.1, thighSlot="Hips/Torso/Head/Skin",
    shinSlot="Hips/Torso/Head/Skin", shoe=(0.106, 0.09, 0.259),
    trousersShape="Cylinder", trousers=(0.422, 0.48, 0.326), trousersY=-0.209,
    trousersBits=[("Hem", (0, -0.144, 0), "Cylinder", (0.48, 0.192, 0.365))],
    shirt=(0.346, 0.528, 0.202), shirtY=0.252, shoulders=(0.154, 0.442, 0.202), shoulderDrop=0.044,
    shoulderX=0.23, shoulderY=0.49, upper=0.29, fore=0.27, armW=0.096, longSleeves=True, hand=(0.086, 0.096, 0.067),
    neckY=0.556, neck=(0.086, 0.096, 0.086), headUp=0.08, head=(0.202, 0.25, 0.221), nose=(0.034, 0.048, 0.048),
    hairUp=0.048, hair=(0.216, 0.192, 0.235), eyeX=0.043, eye=(0.034, 0.034, 0.02),
    hairBits=[("Back", (0, -0.192, -0.077), "Box", (0.24, 0.403, 0.086), None),
              ("Bun", (0, 0.048, -0.125), "Sphere", (0.115, 0.115, 0.115), None)])

FATHER = dict(
    hipY=0.98, hipX=0.106, thigh=0.46, shin=0.46, ankle=0.06, legW=0.15, thighSlot="Hips/Trousers",
    shinSlot="Hips/Trousers", shoe=(0.117, 0.09, 0.287),
    trousersShape="Box", trousers=(0.464, 0.191, 0.263), trousersY=0.008,
    shirt=(0.489, 0.585, 0.276), shirtY=0.295, shoulders=(0.17, 0.595, 0.276), shoulderDrop=0.046,
    shirtBits=[("Belly", (0, -0.128, 0.027), "Sphere", (0.479, 0.383, 0.31))],
    shoulderX=0.308, shoulderY=0.53, upper=0.31, fore=0.3, armW=0.106, longSleeves=True, hand=(0.096, 0.106, 0.074),
    neckY=0.61, neck=(0.096, 0.106, 0.096), headUp=0.11, head=(0.223, 0.276, 0.244), nose=(0.037, 0.053, 0.053),
    hairUp=0.053, hair=(0.239, 0.213, 0.26), eyeX=0.048, eye=(0.037, 0.037, 0.022),
    hairBits=[("Beard", (0, -0.138, 0.053), "Sphere", (0.213, 0.149, 0.17), None),
              ("Moustache", (0, -0.074, 0.117), "Box", (0.096, 0.021, 0.032), None)])

PLAYER = dict(
    hipY=0.76, hipX=0.076, thigh=0.35, shin=0.35, ankle=0.06, legW=0.104, thighSlot="Hips/Trousers",
    shinSlot="Hips/Trousers", shoe=(0.096, 0.1, 0.224),
    trousersShape="Box", trousers=(0.274, 0.144, 0.152), trousersY=0.0,
    shirt=(0.288, 0.416, 0.16), shirtY=0.2, shoulders=(0.112, 0.352, 0.16), shoulderDrop=0.032,
    shoulderX=0.192, shoulderY=0.37, upper=0.2, fore=0.22, armW=0.096, longSleeves=False, hand=(0.06, 0.07, 0.05),
    neckY=0.46, neck=(0.072, 0.08, 0.072), headUp=0.1, head=(0.202, 0.238, 0.211), nose=(0.028, 0.036, 0.04),
    hairUp=0.044, hair=(0.215, 0.185, 0.224), eyeX=0.04, eye=(0.03, 0.03, 0.018),
    hairBits=[("Fringe", (0, 0.016, 0.08), "Sphere", (0.17, 0.056, 0.06), (-20, 0, 0)),
              ("Spike", (0.024, 0.08, -0.024), "Sphere", (0.072, 0.064, 0.072), None)])


def baby():
    """On all fours: the torso lies forward from the hips, arms and thighs reach the floor."""
    skin, shirt, trousers, hair = "Hips/Torso/Head/Skin", "Hips/Torso/Shirt", "Hips/Trousers", "Hips/Torso/Head/Hair"

    def arm(side, sx):
        hand = node("Hand" + side, (0, -0.11, 0.01), "Sphere", (0.07, 0.05, 0.08), follow=skin)
        fore = limb("Forearm" + side, (0, -0.1, 0), 0.11, 0.06, skin, end=hand)
        return limb("Arm" + side, (sx * 0.09, -0.02, 0.22), 0.1, 0.07, shirt, child=fore)

    def leg(side, sx):
        shoe = node("Shoes" if side == "L" else "ShoeR", (0, -0.04, 0), "Box", (0.075, 0.07, 0.16),
                    material="Baby_Shoes" if side == "L" else None, follow=None if side == "L" else "Hips/LegL/ShinL/FootL/Shoes",
                    rot=(-90, 0, 0))
        foot = node("Foot" + side, (0, -0.13, 0), children=[shoe])
        # At rest on its knees, the shins along the floor (the crawl's own resting pose).
        shin = limb("Shin" + side, (0, -0.18, 0), 0.13, 0.075, trousers, end=foot, rot=(110, 0, 0))
        return limb("Leg" + side, (sx * 0.075, -0.03, 0), 0.18, 0.085, trousers, child=shin, rot=(-20, 0, 0))

    head = node("Head", (0, 0.06, 0.28), children=[
        node("Skin", (0, 0.1, 0.07), "Sphere", (0.22, 0.22, 0.21), material="Baby_Skin", children=[
            node("EarL", (-0.11, 0, -0.01), "Sphere", (0.03, 0.06, 0.04), follow=skin),
            node("EarR", (0.11, 0, -0.01), "Sphere", (0.03, 0.06, 0.04), follow=skin)]),
        node("Hair", (0, 0.215, 0.06), "Sphere", (0.07, 0.05, 0.07), material="Baby_Hair", children=[
            node("Curl", (0, 0.03, 0.02), "Sphere", (0.035, 0.04, 0.035), follow=hair)]),
        node("EyeL", (-0.045, 0.12, 0.172), "Sphere", (0.03, 0.032, 0.02), extra=EYE),
        node("EyeR", (0.045, 0.12, 0.172), "Sphere", (0.03, 0.032, 0.02), extra=EYE),
        node("Dummy", (0, 0.06, 0.18), "Cylinder", (0.06, 0.02, 0.06), rot=(90, 0, 0),
             extra={"color": "#5fb8e8", "castShadows": False})])
    torso = node("Torso", children=[node("Shirt", (0, 0.01, 0.12), "Sphere", (0.22, 0.19, 0.42), material="Baby_Shirt"),
                                    head, arm("L", -1), arm("R", 1)])
    hips = node("Hips", (0, 0.26, -0.12), children=[
        node("Trousers", (0, 0, -0.05), "Sphere", (0.24, 0.2, 0.2), material="Baby_Trousers"), torso,
        leg("L", -1), leg("R", 1)])
    return {"name": "BabyFigure", "children": [hips]}


# Poses: joint -> (x, y, z) Euler degrees, or for "Hips" a dict with "pos" and "rot".
def pose(**turns):
    return {j: turns.get(j.split("/")[-1], (0, 0, 0)) for j in JOINTS}


def clip(figure, fn, length=1.0, loop=True, samples=12, events=(), keys=None):
    """Tracks for every joint of the figure. fn(phase 0..1) -> {joint name: angles, "HipsPos": offset}."""
    times = keys if keys is not None else [length * i / samples for i in range(samples + 1)]
    frames = [fn(t / length if length else 0) for t in times]
    tracks = []
    hip_y = figure["hipY"]
    hip_base = figure.get("hipBase", (0, hip_y, 0))
    tracks.append({"path": "Figure/Hips", "property": "position", "keys": [
        [round(t, 4), r3([hip_base[i] + f.get("HipsPos", (0, 0, 0))[i] for i in range(3)])] for t, f in zip(times, frames)]})
    for j in JOINTS:
        name = j.split("/")[-1]
        tracks.append({"path": "Figure/" + j, "property": "rotation",
                       "keys": [[round(t, 4), r3(f.get(name, (0, 0, 0)))] for t, f in zip(times, frames)]})
    c = {"length": length, "loop": loop, "tracks": tracks}
    if events:
        c["events"] = [{"time": t, "method": m} for t, m in events]
    return c


def stride(leg, swing_deg):
    """Metres covered by one walk cycle (two steps) of a leg of this length swung ±swing."""
    return 2 * 2 * leg * math.sin(math.radians(swing_deg))


def gait(swing, knee, arm, elbow, lean, bob, step_event=None):
    def fn(p):
        s = math.sin(2 * math.pi * p)  # +1 at a quarter: left leg at the back
        c = math.cos(2 * math.pi * p)  # +1 at 0: left leg reaching forward
        # The knee bends while its leg swings forward (the second half for the left leg).
        knee_l = knee * max(0.0, -s) + 4
        knee_r = knee * max(0.0, s) + 4
        return {"HipsPos": (0, -bob * abs(c), 0), "Hips": (0, 4 * c, 0), "Torso": (lean, -6 * c, 0),
                "Head": (-lean * 0.6, 4 * c, 0),
                "LegL": (-swing * c, 0, 0), "LegR": (swing * c, 0, 0), "ShinL": (knee_l, 0, 0), "ShinR": (knee_r, 0, 0),
                "ArmL": (arm * c, 0, -4), "ArmR": (-arm * c, 0, 4),
                "ForearmL": (-elbow - 8 * max(0.0, -c), 0, 0), "ForearmR": (-elbow - 8 * max(0.0, c), 0, 0)}
    return fn


def idle(breath=2.0):
    def fn(p):
        s = math.sin(2 * math.pi * p)
        return {"Torso": (breath * (1 + s) / 2, 0, 0), "Head": (-breath * (1 + s) / 4, 0, 0),
                "ArmL": (0, 0, -4 - s), "ArmR": (0, 0, 4 + s), "ForearmL": (-8, 0, 0), "ForearmR": (-8, 0, 0),
                "ShinL": (2, 0, 0), "ShinR": (2, 0, 0)}
    return fn


def look_around(p):
    # Turns her head and shoulders right, then left, and back, a hand on her hip.
    yaw = 55 * math.sin(2 * math.pi * p)
    return {"Torso": (2, yaw * 0.3, 0), "Head": (-4, yaw * 0.7, 0), "ArmL": (6, 0, -25), "ForearmL": (-70, 30, 0),
            "ArmR": (0, 0, 5), "ForearmR": (-10, 0, 0), "ShinL": (2, 0, 0), "ShinR": (2, 0, 0)}


def keyed(poses):
    """fn over phase from a list of (phase, pose dict), linear between them."""
    def fn(p):
        for (p0, a), (p1, b) in zip(poses, poses[1:]):
            if p0 <= p <= p1:
                f = (p - p0) / (p1 - p0) if p1 > p0 else 1
                out = {}
                for k in set(a) | set(b):
                    va, vb = a.get(k, (0, 0, 0)), b.get(k, (0, 0, 0))
                    out[k] = tuple(va[i] + (vb[i] - va[i]) * f for i in range(3))
                return out
        return poses[-1][1]
    return fn


STAND = {"ShinL": (2, 0, 0), "ShinR": (2, 0, 0), "ArmL": (0, 0, -4), "ArmR": (0, 0, 4),
         "ForearmL": (-8, 0, 0), "ForearmR": (-8, 0, 0)}


def mother_clips(d):
    leg = d["thigh"] + d["shin"]
    walk_swing, run_swing = 28, 38
    hit = keyed([(0, STAND),
                 (0.18, {"Torso": (12, 0, 0), "ArmL": (-75, 0, -6), "ArmR": (-75, 0, 6), "ForearmL": (-10, 0, 0),
                         "ForearmR": (-10, 0, 0), "ShinL": (8, 0, 0), "ShinR": (8, 0, 0), "LegL": (-8, 0, 0)}),
                 (0.32, {"Torso": (6, 20, 0), "ArmL": (-70, 0, -6), "ArmR": (-165, 0, 20), "ForearmR": (-30, 0, 0),
                         "ShinL": (8, 0, 0), "ShinR": (8, 0, 0), "LegL": (-8, 0, 0)}),
                 (0.42, {"Torso": (16, -25, 0), "ArmL": (-40, 0, -6), "ArmR": (-45, 0, -10), "ForearmR": (-5, 0, 0),
                         "ShinL": (10, 0, 0), "ShinR": (8, 0, 0), "LegL": (-10, 0, 0)}),
                 (0.7, {"Torso": (14, -20, 0), "ArmL": (-40, 0, -6), "ArmR": (-35, 0, -8), "ForearmR": (-5, 0, 0),
                        "ShinL": (10, 0, 0), "ShinR": (8, 0, 0), "LegL": (-10, 0, 0)}),
                 (1, STAND)])
    yell = lambda p: {"Torso": (8 + 4 * math.sin(4 * math.pi * p), 0, 0), "Head": (-6 + 6 * math.sin(4 * math.pi * p), 0, 0),
                      "ArmL": (-30 - 25 * max(0, math.sin(2 * math.pi * p)), 0, -15), "ForearmL": (-60, 0, 0),
                      "ArmR": (-20 - 50 * max(0, -math.sin(2 * math.pi * p)), 0, 15), "ForearmR": (-45, 0, 0),
                      "ShinL": (2, 0, 0), "ShinR": (2, 0, 0)}
    return {
        "idle": (clip(d, idle(), 3.0), None),
        "walk": (clip(d, gait(walk_swing, 45, 18, 12, 3, 0.03), 1.0,
                      events=[(0.0, "FootStepPlay"), (0.5, "FootStepPlay")]), stride(leg, walk_swing)),
        "run": (clip(d, gait(run_swing, 80, 40, 70, 12, 0.06), 1.0,
                     events=[(0.0, "FootStepPlay"), (0.5, "FootStepPlay")]), stride(leg, run_swing)),
        "lookaround": (clip(d, look_around, 3.0, samples=12), None),
        "hit": (clip(d, hit, 1.2, loop=False, samples=24, events=[(0.5, "PlayAnimationSound")]), None),
        "yelling": (clip(d, yell, 2.2, samples=12), None),
    }


def father_clips(d):
    leg = d["thigh"] + d["shin"]
    seat = {"HipsPos": (0, -0.46, -0.12), "Torso": (-6, 0, 0), "Head": (6, 0, 0), "LegL": (-88, 0, -3), "LegR": (-88, 0, 3),
            "ShinL": (88, 0, 0), "ShinR": (88, 0, 0), "ArmL": (-35, 0, -6), "ArmR": (-35, 0, 6),
            "ForearmL": (-45, 0, 0), "ForearmR": (-45, 0, 0)}
    lean = {"HipsPos": (0, -0.3, -0.02), "Torso": (35, 0, 0), "Head": (-20, 0, 0), "LegL": (-60, 0, -3),
            "LegR": (-60, 0, 3), "ShinL": (60, 0, 0), "ShinR": (60, 0, 0), "ArmL": (-40, 0, -6), "ArmR": (-40, 0, 6),
            "ForearmL": (-30, 0, 0), "ForearmR": (-30, 0, 0)}

    def sit(p):
        s = math.sin(2 * math.pi * p)
        out = dict(seat)
        out["Torso"] = (-6 + 1.5 * s, 0, 0)
        out["Head"] = (6 - s, 8 * math.sin(math.pi * p) ** 2, 0)
        return out
    slap = keyed([(0, STAND),
                  (0.3, {"Torso": (-4, 25, 0), "ArmR": (-150, 0, 40), "ForearmR": (-40, 0, 0), "ArmL": (-20, 0, -8),
                         "ShinL": (4, 0, 0), "ShinR": (4, 0, 0)}),
                  (0.45, {"Torso": (14, -30, 0), "ArmR": (-70, 0, -30), "ForearmR": (-5, 0, 0), "ArmL": (-10, 0, -8),
                          "ShinL": (8, 0, 0), "ShinR": (4, 0, 0), "LegL": (-10, 0, 0)}),
                  (1, {"Torso": (10, -20, 0), "ArmR": (-50, 0, -20), "ForearmR": (-10, 0, 0), "ArmL": (-10, 0, -8),
                       "ShinL": (8, 0, 0), "ShinR": (4, 0, 0), "LegL": (-10, 0, 0)})])
    return {
        "sit": (clip(d, sit, 4.0), None),
        "stand": (clip(d, keyed([(0, seat), (0.45, lean), (1, STAND)]), 0.7, loop=False, samples=9), None),
        "idle": (clip(d, idle(2.5), 3.0), None),
        "walk": (clip(d, gait(26, 45, 16, 12, 4, 0.03), events=[(0.0, "FootStepPlay"), (0.5, "FootStepPlay")]),
                 stride(leg, 26)),
        "run": (clip(d, gait(36, 85, 38, 75, 14, 0.07), events=[(0.0, "FootStepPlay"), (0.5, "FootStepPlay")]),
                stride(leg, 36)),
        "slap": (clip(d, slap, 1.0, loop=False, samples=20), None),
    }


def player_clips(d):
    leg = d["thigh"] + d["shin"]
    caught = keyed([(0, STAND), (0.3, {"Torso": (-10, 0, 0), "Head": (-8, 0, 0), "ArmL": (-120, 0, -25),
                                       "ArmR": (-120, 0, 25), "ForearmL": (-80, 0, 0), "ForearmR": (-80, 0, 0),
                                       "ShinL": (6, 0, 0), "ShinR": (6, 0, 0), "LegR": (12, 0, 0)}), (1, {
        "Torso": (-14, 0, 0), "Head": (-10, 0, 0), "ArmL": (-125, 0, -25), "ArmR": (-125, 0, 25),
        "ForearmL": (-85, 0, 0), "ForearmR": (-85, 0, 0), "ShinL": (6, 0, 0), "ShinR": (6, 0, 0), "LegR": (12, 0, 0)})])
    return {
        "idle": (clip(d, idle(), 3.0), None),
        "walk": (clip(d, gait(28, 45, 20, 14, 3, 0.025)), stride(leg, 28)),
        "run": (clip(d, gait(38, 85, 42, 75, 12, 0.05)), stride(leg, 38)),
        "caught": (clip(d, caught, 1.0, loop=False, samples=10), None),
    }


BABY_BODY = {"hipY": 0.26, "hipBase": (0, 0.26, -0.12)}


def baby_clips():
    def crawl(p):
        c = math.cos(2 * math.pi * p)  # +1 at 0: left hand and right knee forward
        s = math.sin(2 * math.pi * p)
        return {"HipsPos": (0, 0.012 * abs(s), 0), "Hips": (0, 5 * c, 4 * c), "Torso": (0, -6 * c, -3 * c),
                "Head": (-10 + 3 * abs(s), 6 * c, 0),
                "ArmL": (-22 * c, 0, 0), "ArmR": (22 * c, 0, 0), "ForearmL": (10 * max(0.0, s), 0, 0),
                "ForearmR": (10 * max(0.0, -s), 0, 0),
                "LegL": (-20 - 18 * c, 0, 0), "LegR": (-20 + 18 * c, 0, 0), "ShinL": (110 - 10 * c, 0, 0),
                "ShinR": (110 + 10 * c, 0, 0)}

    def sit(p):
        # A pause: sits back on its heels and looks about.
        s = math.sin(2 * math.pi * p)
        return {"HipsPos": (0, -0.08, -0.02), "Hips": (-35, 0, 0), "Torso": (-10, 0, 0), "Head": (25, 25 * s, 0),
                "ArmL": (35, 0, -10), "ArmR": (35, 0, 10), "ForearmL": (-40, 0, 0), "ForearmR": (-40, 0, 0),
                "LegL": (-55, 0, -10), "LegR": (-55, 0, 10), "ShinL": (150, 0, 0), "ShinR": (150, 0, 0)}
    return {
        "idle": (clip(BABY_BODY, sit, 3.0, samples=12), None),
        "crawl": (clip(BABY_BODY, crawl, 1.0), 0.36),  # one cycle: two hand placements of about 18 cm
    }


def controller(parameters, default, states, transitions):
    return {"parameters": parameters, "defaultState": default, "states": states, "transitions": transitions}


def moving(name, who, clips, key, param):
    s = {"name": name, "clip": f"{who}_{key}"}
    metres = clips[key][1]
    if metres:
        s["speed"] = round(1 / metres, 4)
        s["speedParameter"] = param
    return s


def cond(p, mode, value=None):
    c = {"parameter": p, "mode": mode}
    if value is not None:
        c["value"] = value
    return c


def controllers(clips):
    # Between a walk and a run the thresholds differ a little, so a speed on the border
    # does not flip the gait every frame.
    # Changes of gait fade over a fifth of a second, so no limb jumps.
    walk_run = lambda p, a, b: [
        {"from": "Idle", "to": "Walk", "duration": 0.2, "conditions": [cond(p, "greater", 0.1)]},
        {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": [cond(p, "less", 0.1)]},
        {"from": "Walk", "to": "Run", "duration": 0.2, "conditions": [cond(p, "greater", b)]},
        {"from": "Run", "to": "Walk", "duration": 0.2, "conditions": [cond(p, "less", a)]},
        {"from": "Run", "to": "Idle", "duration": 0.25, "conditions": [cond(p, "less", 0.1)]}]
    mother = controller(
        [{"name": "Magnitude", "type": "float", "default": 0}, {"name": "Patrol", "type": "bool"},
         {"name": "HitID", "type": "int"}, {"name": "HitPlayer", "type": "trigger"}],
        "Idle",
        [{"name": "Idle", "clip": "mother_idle"}, moving("Walk", "mother", clips["mother"], "walk", "Magnitude"),
         moving("Run", "mother", clips["mother"], "run", "Magnitude"),
         {"name": "LookAround", "clip": "mother_lookaround"}, {"name": "Hit", "clip": "mother_hit"},
         {"name": "Yelling", "clip": "mother_yelling"}],
        [{"from": "any", "to": "Hit", "duration": 0.1, "conditions": [cond("HitPlayer", "if")]},
         {"from": "Hit", "to": "Idle", "exitTime": 1, "duration": 0.3}] + walk_run("Magnitude", 2.4, 2.6) + [
            {"from": "Idle", "to": "LookAround", "duration": 0.3, "conditions": [cond("Patrol", "if")]},
            {"from": "LookAround", "to": "Idle", "duration": 0.3, "conditions": [cond("Patrol", "ifNot")]},
            {"from": "LookAround", "to": "Walk", "duration": 0.25, "conditions": [cond("Magnitude", "greater", 0.1)]}])
    father = controller(
        [{"name": "isChasing", "type": "bool"}, {"name": "slap", "type": "bool"},
         {"name": "Speed", "type": "float", "default": 0}],
        "Sit",
        [{"name": "Sit", "clip": "father_sit"}, {"name": "Stand", "clip": "father_stand"},
         {"name": "Idle", "clip": "father_idle"}, moving("Walk", "father", clips["father"], "walk", "Speed"),
         moving("Run", "father", clips["father"], "run", "Speed"), {"name": "Slap", "clip": "father_slap"}],
        [{"from": "any", "to": "Slap", "duration": 0.1, "conditions": [cond("slap", "if")]},
         {"from": "Sit", "to": "Stand", "conditions": [cond("isChasing", "if")]},
         {"from": "Stand", "to": "Idle", "exitTime": 1, "duration": 0.15}] + walk_run("Speed", 2.4, 2.6))
    baby_ = controller(
        [{"name": "readyToRun", "type": "trigger"}, {"name": "isWalk", "type": "bool"},
         {"name": "Speed", "type": "float", "default": 0.5}],
        "Idle",
        [{"name": "Idle", "clip": "baby_idle"}, moving("Crawl", "baby", clips["baby"], "crawl", "Speed")],
        [{"from": "Idle", "to": "Crawl", "duration": 0.3, "conditions": [cond("readyToRun", "if")]},
         {"from": "Idle", "to": "Crawl", "duration": 0.3, "conditions": [cond("isWalk", "if")]},
         {"from": "Crawl", "to": "Idle", "duration": 0.3, "conditions": [cond("isWalk", "ifNot")]}])
    player = controller(
        [{"name": "Speed", "type": "float", "default": 0}, {"name": "Caught", "type": "trigger"}],
        "Idle",
        [{"name": "Idle", "clip": "player_idle"}, moving("Walk", "player", clips["player"], "walk", "Speed"),
         moving("Run", "player", clips["player"], "run", "Speed"), {"name": "Caught", "clip": "player_caught"}],
        [{"from": "any", "to": "Caught", "duration": 0.1, "conditions": [cond("Caught", "if")]}] + walk_run("Speed", 3.2, 3.4))
    return {"mother": mother, "father": father, "baby": baby_, "player": player}


def write(path, doc, compact=False):
    with open(os.path.join(ROOT, path), "w") as f:
        if compact:
            # Clips: one track per line keeps them readable and diffable.
            f.write("{" + ", ".join(f'"{k}": {json.dumps(v)}' for k, v in doc.items() if k != "tracks"))
            f.write(', "tracks": [\n' + ",\n".join("  " + json.dumps(t) for t in doc["tracks"]) + "]}\n")
        else:
            json.dump(doc, f, indent=1)
            f.write("\n")


def main():
    figures = {"Mother": humanoid("Mother", MOTHER), "Father": humanoid("Father", FATHER),
               "Player": humanoid("Player", PLAYER), "Baby": baby()}
    for who, doc in figures.items():
        write(f"assets/prefabs/{who}Figure.json", doc)
    clips = {"mother": mother_clips(MOTHER), "father": father_clips(FATHER), "player": player_clips(PLAYER),
             "baby": baby_clips()}
    for who, cs in clips.items():
        for key, value in cs.items():
            write(f"assets/anim/{who}_{key}.clip.json", value[0], compact=True)
    for who, doc in controllers(clips).items():
        write(f"assets/anim/{who}.animator.json", doc)


if __name__ == "__main__":
    main()
