#!/usr/bin/env python3
"""Writes the scenes of the first playable house: assets/scenes/DemonRealm.json, the
app shell's scenes before it (tools/shell_scenes.py: Splash, Consent, Mode_Selection)
and the punishment stand-in DemonRealmPunishment.json after it (restart and home go
by build index).

The house is laid out on a grid in metres (x east, z north, y up): a row of three rooms
in the south (kitchen, living room, hall with the main door), a corridor across the
middle and a row of four rooms in the north (laundry, storeroom, the first bedroom and
the player's room, where he starts). The locked main door closes the hall. Walls
are boxes with gaps for the doorways; furniture blocks sight and is an obstacle for the
navigation mesh. Run it again after changing the layout and commit both files.
"""
import json
import os
import sys

import house_art
import house_household
import house_levels
import shell_scenes
import house_figures
import house_quest
import house_props
import house_fair
import house_sound
import house_leaves

WALL_H = 2.6
WALL_T = 0.15
DOOR_W = 1.3
MAIN_KEY_ID = 3  # the item id of the main-gate key
STOREROOM_KEY_ID = 1  # the item id of the storeroom key
PILLS_ID = 2
CUP_ID = 4
QUEST_0 = "Find Storeroom Key"  # the task shown before the first pickup

# Room rectangles: name -> (x0, z0, x1, z1).
ROOMS = {
    "Kitchen": (0, 0, 7, 6),
    "LivingRoom": (7, 0, 14, 6),
    "Hall": (14, 0, 20, 6),
    "Corridor": (0, 6, 20, 8),
    "Laundry": (0, 8, 5, 14),
    "Storeroom": (5, 8, 9, 14),
    "Bedroom1": (9, 8, 14.5, 14),
    "Bedroom2": (14.5, 8, 20, 14),
}

COLORS = {
    "wall": "#d8cbb0", "floor_wood": "#8a6240", "floor_tile": "#b9c2c4", "floor_carpet": "#6f5a7e",
    "wood": "#7a4e2d", "dark": "#3a3030", "white": "#eeeeee", "fabric": "#5c7a99", "metal": "#9aa3a8",
    "bed": "#c8b8a8", "door": "#6b4a2f",
}


def v(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


# Looks with a material asset (textured surfaces); the others are plain colours.
MATERIALS = {"wall": "Wall_Wallpaper", "floor_wood": "Floor_Wood", "floor_tile": "Floor_Tiles",
             "floor_carpet": "Floor_Carpet", "wood": "Furniture_Wood", "fabric": "Fabric_Blue", "metal": "Metal",
             "white": "White_Gloss"}


def box(name, pos, size, color, nav="Obstacle", tag=None, layer=None, collide=True, extra=None):
    look = {"material": MATERIALS[color]} if color in MATERIALS else {"color": COLORS.get(color, color)}
    comps = [dict({"type": "MeshRenderer", "shape": "Box", "size": v(*size)}, **look)]
    if collide:
        comps.append({"type": "BoxCollider", "size": v(*size), "navArea": nav})
    o = {"name": name, "transform": {"position": v(*pos)}, "components": comps + (extra or [])}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    return o


def wall_segments(start, end, gaps, width):
    """The pieces of a wall from start to end along its length, with doorway gaps."""
    parts = []
    for g in sorted(gaps):
        a, b = g - width / 2, g + width / 2
        if a > start:
            parts.append((start, a))
        start = b
    if end > start:
        parts.append((start, end))
    return parts


def wall_x(name, x0, x1, z, gaps=(), width=DOOR_W):
    """A wall along x at z from x0 to x1, with doorway gaps given by their centre x."""
    return [box(f"{name}_{i}", ((a + b) / 2, WALL_H / 2, z), (b - a, WALL_H, WALL_T), "wall")
            for i, (a, b) in enumerate(wall_segments(x0, x1, gaps, width))]


def wall_z(name, z0, z1, x, gaps=(), width=DOOR_W):
    """A wall along z at x from z0 to z1, with doorway gaps given by their centre z."""
    return [box(f"{name}_{i}", (x, WALL_H / 2, (a + b) / 2), (WALL_T, WALL_H, b - a), "wall")
            for i, (a, b) in enumerate(wall_segments(z0, z1, gaps, width))]


def empty(name, pos, rot=None, children=None, comps=None, active=True, tag=None):
    o = {"name": name, "transform": {"position": v(*pos)}}
    if rot:
        o["transform"]["rotation"] = v(*rot)
    if children:
        o["children"] = children
    if comps:
        o["components"] = comps
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    return o


def house():
    walls = []
    # Outer walls (the main door fills the gap in the hall's east wall).
    walls += wall_x("SouthWall", 0, 20, 0)
    walls += wall_x("NorthWall", 0, 20, 14)
    walls += wall_z("WestWall", 0, 14, 0, gaps=(house_household.BASEMENT_DOOR_Z,))  # to the basement
    walls += wall_z("EastWall", 0, 14, 20, gaps=(3,))
    # South row: kitchen | living room | hall, with doorways between them.
    walls += wall_z("KitchenLiving", 0, 6, 7, gaps=(4.5,))
    walls += wall_z("LivingHall", 0, 6, 14, gaps=(3.2,), width=2.6)  # a wide arch
    # The corridor's south side: a doorway into each south room.
    walls += wall_x("CorridorSouth", 0, 20, 6, gaps=(3.5, 10.5, 17))
    # The corridor's north side: a doorway into each north room.
    walls += wall_x("CorridorNorth", 0, 20, 8, gaps=(2.5, 7, 11.5, 17.5))
    # Between the north rooms.
    walls += wall_z("LaundryStore", 8, 14, 5)
    walls += wall_z("StoreBed1", 8, 14, 9)
    walls += wall_z("Bed1Bed2", 8, 14, 14.5)

    floors = []
    for name, (x0, z0, x1, z1) in ROOMS.items():
        colour = {"Kitchen": "floor_tile", "Laundry": "floor_tile", "Bedroom1": "floor_carpet",
                  "Bedroom2": "floor_carpet"}.get(name, "floor_wood")
        floors.append(box(f"{name}Floor", ((x0 + x1) / 2, -0.05, (z0 + z1) / 2), (x1 - x0, 0.1, z1 - z0),
                          colour, nav="Walkable", tag="Ground"))
    ceiling = box("Ceiling", (10, WALL_H + 0.05, 7), (20, 0.1, 14), "#f2efe8", nav="None")

    furniture = [
        # Kitchen: counter along the west wall and a table.
        box("KitchenCounter", (0.5, 0.45, 3), (0.8, 0.9, 4), "white"),
        box("KitchenTable", (4, 0.4, 2.2), (1.6, 0.8, 1.0), "wood"),
        box("Cup", (4.3, 0.86, 2.3), (0.09, 0.12, 0.09), "white", collide=False),
        box("Fridge", (6.3, 0.9, 0.5), (0.8, 1.8, 0.7), "metal"),
        # Living room: sofa and a tall cabinet that hide the player from the kitchen door.
        box("Sofa", (10.5, 0.45, 2.5), (2.4, 0.9, 0.9), "fabric"),
        box("TvCabinet", (10.5, 0.8, 0.4), (2.0, 1.6, 0.5), "dark"),
        # The bookcase stands flush with the kitchen wall: a gap narrower than the player
        # beside the doorway would catch him.
        box("Bookcase", (7.88, 1.0, 5.45), (1.6, 2.0, 0.4), "wood"),
        # Father's side table by his place in the living room, with his drink on it: a lock
        # that takes the pills, after which his padlock keys drop (house_quest.py). Using a
        # key hides the inventory icons, so using the table takes out the pills, or the
        # padlock keys once they are collected.
        box("SideTable", (13.1, 0.3, 1.0), (0.5, 0.6, 0.5), "wood", tag="Interact", extra=[
            {"type": "InteractCallEvent", "interactEvent": [
                {"target": "Player", "component": "Inventory", "method": "SelectItem", "arg": name}
                for name in ("pills", house_quest.PADLOCK_KEYS_NAME)]}]),
        box("Drink", (13.1, 0.67, 1.0), (0.07, 0.14, 0.07), "#c8e0f0", collide=False, tag="Interact", extra=[
            {"type": "BoxCollider", "size": v(0.2, 0.2, 0.2), "navArea": "None"},
            {"type": "Lock", "needItem": PILLS_ID, "removeAfterOpen": True, "unlockAnim": "Drugged",
             "unlockSound": "chime"}, house_quest.drink_clip(),
            {"type": "OffscreenIndicator", "enabled": False, "offset": v(0, 0.25, 0)}]),
        house_quest.father_keys(),
        # Hall: shoe cabinet by the main door.
        box("ShoeCabinet", (19.5, 0.5, 1.0), (0.6, 1.0, 1.4), "wood"),
        # Laundry: washing machine and dryer.
        box("WashingMachine", (0.6, 0.45, 13.3), (0.7, 0.9, 0.7), "white"),
        box("Dryer", (1.5, 0.45, 13.3), (0.7, 0.9, 0.7), "white"),
        # A wall cabinet beside the puzzle: a shelf, and a lid that the solved puzzle removes.
        box("WallCabinet", (0.22, 1.2, 10.5), (0.3, 0.04, 0.5), "wood", nav="None"),
        box("WallCabinetTop", (0.22, 1.6, 10.5), (0.3, 0.04, 0.5), "wood", nav="None"),
        box("WallCabinetLid", (0.39, 1.4, 10.5), (0.03, 0.44, 0.54), "wood", nav="None"),
        # Storeroom: shelves.
        box("Shelves", (7, 0.7, 13.6), (3.4, 1.4, 0.5), "wood"),  # chest-high: what lies on top is in reach
        box("Boxes", (5.6, 0.4, 10), (0.8, 0.8, 0.8), "#a08060"),
        # Bedroom 1: a bed (the player hides in the gap beside it, under its overhang) and a
        # walk-in wardrobe open to the room.
        box("Bed1", (11.8, 0.3, 12.5), (2.0, 0.6, 2.4), "bed"),
        box("Bed1Headboard", (11.8, 0.6, 13.8), (2.0, 1.2, 0.1), "wood"),
        box("WardrobeBack", (14.35, 1.1, 9.0), (0.1, 2.2, 1.5), "wood"),
        box("WardrobeLeft", (13.95, 1.1, 8.3), (0.8, 2.2, 0.08), "wood"),
        box("WardrobeRight", (13.95, 1.1, 9.7), (0.8, 2.2, 0.08), "wood"),
        box("WardrobeTop", (13.95, 2.25, 9.0), (0.8, 0.1, 1.5), "wood"),
        # Bedroom 2: bed and a chest at its foot.
        box("Bed2", (18.6, 0.35, 12.6), (1.8, 0.7, 2.2), "bed"),
        box("Chest", (17.0, 0.35, 13.2), (1.2, 0.7, 0.8), "wood", nav="Obstacle"),
    ] + house_fair.furniture()

    lights = [
        {"name": "Sun", "transform": {"position": v(10, 10, 7), "rotation": v(55, 35, 0)},
         "components": [{"type": "Light", "kind": "Directional", "intensity": 0.35, "color": "#fff2dd"}]},
        {"name": "Ambient", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.45}]},
    ]
    for name, (x0, z0, x1, z1) in ROOMS.items():
        lights.append({"name": f"{name}Lamp", "transform": {"position": v((x0 + x1) / 2, 2.3, (z0 + z1) / 2)},
                       "components": [{"type": "Light", "kind": "Point", "range": 7, "intensity": 0.9,
                                       "color": "#ffe4b8"}]})

    return empty("House", (0, 0, 0), children=[
        empty("Floors", (0, 0, 0), children=floors + [ceiling]),
        empty("Walls", (0, 0, 0), children=walls),
        main_door(),
        porch(),
        room_doors(),
        empty("Furniture", (0, 0, 0), children=furniture),
        empty("Items", (0, 0, 0), children=items()),
        laundry_puzzle(),
        loose_objects(),
        empty("Lights", (0, 0, 0), children=lights),
    ])


def item(name, item_id, item_name, pos, size, color):
    """A collectable quest item: usable by the interaction ray, with a kinematic body so
    that it stays where it lies until it is picked up. The collider is a little larger
    than the look, so that it is easy to aim at."""
    return {"name": name, "tag": "Interact", "transform": {"position": v(*pos)},
            "components": [{"type": "MeshRenderer", "shape": "Box", "size": v(*size), "color": color},
                           {"type": "Rigidbody", "isKinematic": True},
                           {"type": "BoxCollider", "size": v(max(size[0], 0.2), max(size[1], 0.06), max(size[2], 0.2))},
                           {"type": "Item", "itemID": item_id, "itemName": item_name, "pickupSound": "chime"},
                           # Off until a hint switches it on.
                           {"type": "OffscreenIndicator", "enabled": False, "offset": v(0, 0.25, 0)}]}


# Where each randomized quest item may lie: (spot, position). Every spot holds an
# inactive copy; the item's randomizer activates one of them when the level starts.
STOREROOM_KEY_SPOTS = [
    ("Counter", (0.6, 0.915, 4.5)),        # on the kitchen counter
    ("KitchenTable", (3.6, 0.815, 2.0)),
    ("ShoeCabinet", (19.5, 1.015, 1.4)),   # in the hall, by the main door
] + house_household.BASEMENT_KEY_SPOTS
PILLS_SPOTS = [  # in the storeroom, behind its locked door; the box (10 cm tall) stands on each
    ("Boxes", (5.6, 0.85, 10.0)),
    ("Shelves", (7.8, 1.45, 13.6)),
    ("Floor", (8.4, 0.05, 9.0)),
]
MAIN_KEY_SPOTS = [
    ("StoreShelves", (6.0, 1.415, 13.6)),  # behind the storeroom's locked door
    ("WallCabinet", (0.22, 1.235, 10.5)),  # in the laundry, behind the puzzle's lid
    ("Bed1", (11.3, 0.615, 11.8)),
]


def spots(group, name, item_id, item_name, places, size, color):
    return empty(group, (0, 0, 0), children=[
        empty(spot, (0, 0, 0), children=[dict(item(name, item_id, item_name, pos, size, color), active=False)])
        for spot, pos in places])


def spot_paths(group, name, places):
    return [f"House/Items/{group}/{spot}/{name}" for spot, _ in places]


def items():
    return [spots("StoreroomKeySpots", "StoreroomKey", STOREROOM_KEY_ID, "key", STOREROOM_KEY_SPOTS,
                  (0.16, 0.03, 0.07), "#d4af37"),
            spots("PillsSpots", "SleepingPills", PILLS_ID, "pills", PILLS_SPOTS, (0.08, 0.1, 0.08), "#7fb8e6"),
            spots("MainKeySpots", "MainKey", MAIN_KEY_ID, "mainkey", MAIN_KEY_SPOTS, (0.2, 0.03, 0.08), "#c0c8d0")]


PUZZLE_PATH = "House/LaundryPuzzle"
PUZZLE_STEP = 0.25  # blocks side by side are this far apart; diagonal ones are not neighbours


def laundry_puzzle():
    """A 2x2 sliding puzzle on the laundry's west wall beside a small wall cabinet. The
    cabinet's lid blocks the interaction ray; solving the puzzle removes the lid. Slots
    are numbered 0 1 over 2 3; block i belongs in slot i and the empty slot ends in 3.
    It starts two presses from solved: the empty slot in 0, block 0 in 1, block 1 in 3."""
    wall_x = 0.075  # the inner face of the west wall
    centre_y, centre_z = 1.45, 11.6

    def slot(i):
        col, row = i % 2, i // 2
        return (0.02, (0.5 - row) * PUZZLE_STEP, (col - 0.5) * PUZZLE_STEP)

    def block(name, at, color, usable=True):
        o = box(name, slot(at), (0.03, 0.22, 0.22), color, nav="None", tag="Interact" if usable else None,
                collide=usable,
                extra=[{"type": "PuzzleBlock", "puzzle": PUZZLE_PATH, "ID": at}] + (
                    [{"type": "InteractCallEvent", "interactEvent": [
                        {"target": f"{PUZZLE_PATH}/{name}", "component": "PuzzleBlock",
                         "method": "PuzzleMoveBlock"}]}] if usable else []))
        return o
    start = {0: 1, 1: 3, 2: 2}  # block -> its starting slot
    blocks = [block(f"Block{i}", start[i], c) for i, c in enumerate(("#c04040", "#40a040", "#4060c0"))]
    blocks.append(block("Empty", 0, "#303030", usable=False))
    puzzle = {"name": "LaundryPuzzle", "transform": {"position": v(wall_x, centre_y, centre_z)},
              "components": [{"type": "Puzzle", "emptyPuzzle": f"{PUZZLE_PATH}/Empty",
                              "blocks": [f"{PUZZLE_PATH}/Block{i}" for i in range(3)],
                              "SolvedEvent": [{"target": "House/Furniture/WallCabinetLid", "method": "SetActive",
                                               "arg": False}]}],
              "children": blocks}
    return puzzle


# Item ids and the hand anchor (Inventory.handsPos) each sits at: keys to the right hand,
# the pills and the cup to the left.
ITEM_RECORDS = [("key", STOREROOM_KEY_ID, 0), ("pills", PILLS_ID, 1), ("mainkey", MAIN_KEY_ID, 0), ("cup", CUP_ID, 1),
                (house_quest.PADLOCK_KEYS_NAME, house_quest.PADLOCK_KEYS_ID, 0)]


def items_database():
    return {"name": "ItemsDatabase", "components": [{"type": "ItemsDatabase", "Items": [
        {"name": name, "id": item_id, "handPosID": hand, "obj_id": item_id} for name, item_id, hand in ITEM_RECORDS]}]}


def pickable(name, pos, size, color, kind="Item_Pickable", shape="Box", mass=5, fields=None, children=None,
             noisy=False):
    """A loose object the player can carry and throw. It rests where it is placed (no
    gravity until thrown). Mass 5 makes the throw's impulse of 50 a flight of 10 m/s,
    slow enough for the thinnest wall to stop it. A noisy one clatters when it lands hard
    and calls Mother to the place."""
    look = {"material": MATERIALS[color]} if color in MATERIALS else {"color": COLORS.get(color, color)}
    collider = ({"type": "SphereCollider", "radius": size[0] / 2} if shape == "Sphere"
                else {"type": "BoxCollider", "size": v(*size)})
    comps = [dict({"type": "MeshRenderer", "shape": shape, "size": v(*size)}, **look),
             {"type": "Rigidbody", "mass": mass, "angularDrag": 0.5}, collider,
             dict({"type": kind, "t": 0.35, "DropSoundFx": "thud"}, **(fields or {}))]
    if noisy:
        comps += [{"type": "CollideEvent", "collideSound": "clatter"}, {"type": "EnemyCall"}]
    o = {"name": name, "tag": "Interact", "transform": {"position": v(*pos)}, "components": comps}
    if children:
        o["children"] = children
    return o


def sparkle(name, colour, active=True):
    """Small bright bits around an object: a stand-in for a particle effect."""
    bits = [box(f"Bit{i}", pos, (0.03, 0.03, 0.03), colour, collide=False)
            for i, pos in enumerate([(0.12, 0.1, 0), (-0.1, 0.14, 0.05), (0.02, 0.18, -0.1), (-0.05, 0.08, 0.12)])]
    return empty(name, (0, 0, 0), children=bits, active=active)


def loose_objects():
    """Balls, darts and a dartboard in the player's room, a pan hanging in the kitchen that
    clatters when it falls, and a golden ball on a living-room shelf that the player
    takes only after an advertisement. Carry anchor 0 is for small things, 1 for the pan
    and the golden ball (see player())."""
    board = box("Dartboard", (14.61, 1.55, 11.3), (0.04, 0.6, 0.6), "#2b2b2b", nav="None", tag="DartBoard")
    board["children"] = [sparkle("Confetti", "#ffcc33", active=False),
                         box("Bullseye", (0.025, 0, 0), (0.01, 0.1, 0.1), "#c03030", collide=False)]
    return empty("Loose", (0, 0, 0), children=[
        pickable("Ball1", (18.2, 0.8, 12.2), (0.2, 0.2, 0.2), "#d04040", shape="Sphere", fields={"isBall": True}),
        pickable("Ball2", (18.9, 0.8, 12.9), (0.2, 0.2, 0.2), "#3a70d0", shape="Sphere", fields={"isBall": True}),
        pickable("Ball3", (10.0, 1.0, 2.5), (0.2, 0.2, 0.2), "#40a050", shape="Sphere", fields={"isBall": True}),
        pickable("Dart1", (16.8, 0.73, 13.2), (0.03, 0.03, 0.18), "metal", mass=2, fields={"isDart": True}),
        pickable("Dart2", (17.2, 0.73, 13.2), (0.03, 0.03, 0.18), "metal", mass=2, fields={"isDart": True}),
        board,
        pickable("Pan", (0.2, 1.6, 4.0), (0.04, 0.3, 0.3), "metal", fields={"holdingIndex": 1}, noisy=True),
        # A shelf on the living room's south wall holds the golden ball at eye height.
        box("VideoShelf", (12.5, 1.435, 0.2), (0.5, 0.03, 0.25), "wood", nav="None"),
        pickable("GoldenBall", (12.5, 1.6, 0.2), (0.3, 0.3, 0.3), "#ffd700", shape="Sphere",
                 kind="Item_Pickables_Video",
                 fields={"holdingIndex": 1, "particles": "House/Loose/GoldenBall/Sparkle"},
                 children=[sparkle("Sparkle", "#fff2a0")]),
    ])


MAIN_DOOR_Z = 3
MAIN_DOOR_LAYER = 9  # not in Mother's doorsLayer: her rounds never open the house


def door_clip(name, length, keys):
    return {"name": name, "inline": {"length": length, "tracks": [
        {"path": "Hinge", "property": "rotation", "keys": [[t, v(0, yaw, 0)] for t, yaw in keys]}]}}


def main_door():
    """The locked main door in the hall's east wall: a leaf on a hinge at the south jamb,
    with a face on each side (0 inside, 1 outside). It stays shut until its key unlocks it
    and Father's keys open its two padlocks."""
    thick, width, height = 0.05, DOOR_W, 2.2

    def face(name, side, x):
        return {"name": name, "tag": "Interact", "layer": MAIN_DOOR_LAYER,
                "transform": {"position": v(x, height / 2, width / 2)},
                "components": [{"type": "MeshRenderer", "shape": "Box", "size": v(thick, height, width),
                                "color": COLORS["door"]},
                               {"type": "BoxCollider", "size": v(thick, height, width)},
                               {"type": "DoorSiders", "doorSideID": side, "genDoor": "House/MainDoor"}]}
    return {"name": "MainDoor", "transform": {"position": v(20, 0, MAIN_DOOR_Z - width / 2)},
            "components": [
                {"type": "Animation", "clips": [
                    door_clip("OpenA", 1.0, [(0, 0), (1.0, 95)]),     # from inside it swings out
                    door_clip("OpenB", 1.0, [(0, 0), (1.0, -95)]),    # from outside it swings in
                    door_clip("CloseA", 1.0, [(0, 95), (1.0, 0)]),
                    door_clip("CloseB", 1.0, [(0, -95), (1.0, 0)]),
                    door_clip("TryOpen", 0.4, [(0, 0), (0.1, 1.5), (0.2, -1), (0.3, 1), (0.4, 0)])]},
                {"type": "Door", "animationDoor": "House/MainDoor", "openNameA": "OpenA", "openNameB": "OpenB",
                 "closeNameA": "CloseA", "closeNameB": "CloseB", "tryOpenName": "TryOpen", "locked": True,
                 "keyID": MAIN_KEY_ID, "locksCount": 2, "openSound": "door_open", "closeSound": "door_close",
                 "tryOpenSound": "thud", "unlockSound": "chime"}],
            "children": [empty("Hinge", (0, 0, 0), children=[
                face("Inside", 0, -thick / 2), face("Outside", 1, thick / 2)])]
            + house_quest.padlocks("House/MainDoor", MAIN_DOOR_LAYER, -thick, width - 0.2)}


ROOM_DOOR_LAYER = 8  # Mother's doorsLayer: she opens these on her rounds
# Doors on the corridor's north doorways: (room, doorway centre x, key id or None,
# hinge at the east jamb, open at the start). The player's own room stands open, hinged
# away from his start so that he sees the way out.
ROOM_DOORS = [
    ("Laundry", 2.5, None, False, False),
    ("Storeroom", 7, STOREROOM_KEY_ID, False, False),
    ("Bedroom1", 11.5, None, False, False),
    ("Bedroom2", 17.5, None, True, False),
]


def porch():
    """The porch beyond the main door, hedged in on three sides. Walking onto it ends the
    house quest: the quest message, then the mission-complete panel over the controls."""
    x0, x1, z0, z1 = 20, 23.5, 0.8, 5.2
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    hedge_h = 2.0
    finish = [{"target": "QuestManager", "component": "QuestManager", "method": "InfoMessage",
               "arg": "You got out of the house!"},
              {"target": "Canvas/Controls", "method": "SetActive", "arg": False},
              {"target": "Canvas/MissionComplete", "method": "SetActive", "arg": True}]
    return empty("Porch", (0, 0, 0), children=[
        box("PorchFloor", (cx, -0.05, cz), (x1 - x0, 0.1, z1 - z0), "#7d7466", nav="Walkable", tag="Ground"),
        box("HedgeNorth", (cx, hedge_h / 2, z1), (x1 - x0, hedge_h, 0.3), "#3f6b35"),
        box("HedgeSouth", (cx, hedge_h / 2, z0), (x1 - x0, hedge_h, 0.3), "#3f6b35"),
        box("HedgeEast", (x1, hedge_h / 2, cz), (0.3, hedge_h, z1 - z0), "#3f6b35"),
        # Clear of the door leaf's swing (1.3 m from the hinge), so only walking out counts.
        {"name": "Exit", "layer": 2, "transform": {"position": v(22.3, 1.0, MAIN_DOOR_Z)},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": v(1.2, 2.0, 3.6)},
                        {"type": "TriggerEvents", "interactEvent": finish}]},
    ])


def room_door(room, cx, key, east_hinge, start_open):
    """A door in the corridor's north wall: face 0 on the corridor side, face 1 in the
    room. From the corridor it swings into the room, from the room into the corridor."""
    thick, width, height = 0.05, DOOR_W, 2.2
    z = ROOMS[room][1]
    name = f"{room}Door"
    path = f"House/Doors/{name}"
    reach = -1 if east_hinge else 1  # the leaf runs from the hinge along +x or -x
    into_room = 95 if east_hinge else -95

    def face(face_name, side, dz):
        return {"name": face_name, "tag": "Interact", "layer": ROOM_DOOR_LAYER,
                "transform": {"position": v(reach * width / 2, height / 2, dz)},
                "components": [{"type": "MeshRenderer", "shape": "Box", "size": v(width, height, thick),
                                "color": COLORS["door"]},
                               {"type": "BoxCollider", "size": v(width, height, thick)},
                               {"type": "DoorSiders", "doorSideID": side, "genDoor": path}]}
    door = {"type": "Door", "animationDoor": path, "openNameA": "OpenA", "openNameB": "OpenB",
            "closeNameA": "CloseA", "closeNameB": "CloseB", "tryOpenName": "TryOpen",
            "openSound": "door_open", "closeSound": "door_close", "tryOpenSound": "thud", "unlockSound": "chime"}
    if key is not None:
        door.update({"locked": True, "keyID": key})
    if start_open:
        door["state"] = 1
    return {"name": name, "transform": {"position": v(cx - reach * width / 2, 0, z)},
            "components": [
                {"type": "Animation", "clips": [
                    door_clip("OpenA", 1.0, [(0, 0), (1.0, into_room)]),
                    door_clip("OpenB", 1.0, [(0, 0), (1.0, -into_room)]),
                    door_clip("CloseA", 1.0, [(0, into_room), (1.0, 0)]),
                    door_clip("CloseB", 1.0, [(0, -into_room), (1.0, 0)]),
                    door_clip("TryOpen", 0.4, [(0, 0), (0.1, 1.5), (0.2, -1), (0.3, 1), (0.4, 0)])]},
                door],
            "children": [empty("Hinge", (0, 0, 0), rot=(0, into_room if start_open else 0, 0), children=[
                face("Corridor", 0, -thick / 2), face("Room", 1, thick / 2)])]}


def room_doors():
    return empty("Doors", (0, 0, 0), children=[room_door(*d) for d in ROOM_DOORS])


def hide_places():
    def place(name, kind, centre, size, stand, face):
        return {"name": name, "layer": 2, "transform": {"position": v(*centre)},
                "components": [{"type": "BoxCollider", "isTrigger": True, "size": v(*size)},
                               {"type": "HidePlace", "hidePlaceType": kind,
                                "enemyPosition": f"HidePlaces/{name}/EnemyPosition"}],
                "children": [empty("EnemyPosition", (stand[0] - centre[0], 0.9 - centre[1], stand[1] - centre[2]),
                                   rot=(0, face, 0))]}
    return empty("HidePlaces", (0, 0, 0), children=[
        place("UnderBed", "bed", (10.45, 0.5, 12.5), (0.6, 1.0, 2.0), (10.4, 10.7), 0),
        place("InChest", "chest", (17.0, 0.5, 12.4), (1.0, 1.0, 0.6), (17.0, 11.3), 0),
        place("InWardrobe", "chest", (13.95, 1.0, 9.0), (0.7, 2.0, 1.2), (12.6, 9.0), 90),
    ] + house_fair.hide_places(place))


WAYPOINTS = [
    ("WP0_Start", (3.5, 3)),      # never a patrol goal
    ("WP1_Kitchen", (3, 4)),      # her home point
    ("WP2_Living", (11, 4.2)),
    ("WP3_Hall", (17, 3)),
    ("WP4_CorridorWest", (2.5, 7)),
    ("WP5_Laundry", (2.5, 11)),
    ("WP6_Bedroom1", (11.5, 10)),
    ("WP7_CorridorEast", (17.5, 7)),
    ("WP8_Storeroom", (7, 10)),
]
# The second bedroom is the player's room and not on her rounds: she goes in only after
# a noise or a sighting. Its door starts closed, so the room is a safe place to learn the
# controls; the player starts in the corner beside the doorway.
PLAYER_SPAWN = ((15.0, 0.9, 8.6), (0, 62, 0))
MOTHER_SPAWN = ((9.0, 0.9, 4.4), (0, 200, 0))


def waypoints():
    # At the height of her origin, so that arrival distances are horizontal ones.
    return empty("Waypoints", (0, 0, 0), children=[empty(n, (x, 0.9, z)) for n, (x, z) in WAYPOINTS])


def player():
    # The camera node turns (pitch) and moves (crouch); its clips bob and shake the eyes below it.
    camera = {"name": "Camera", "transform": {"position": v(0, 0.7, 0)},
              "children": [{"name": "Eyes", "components": [{"type": "Camera", "fieldOfView": 65, "depth": 1,
                                                                       "cullingMask": shell_scenes.EYES_CULLING},
                                                            {"type": "AudioListener"}],
                            "children": [shell_scenes.catch_view()]},
                           # Where items sit in front of the camera; the right hand turns a key in a lock.
                           empty("Hands", (0, 0, 0), children=[
                               empty("Hand0", (0.25, -0.22, 0.45), comps=[{"type": "Animation", "clips": [
                                   {"name": "TurnKey", "inline": {"length": 0.4, "tracks": [
                                       {"path": "", "property": "rotation",
                                        "keys": [[0, v(0, 0, 0)], [0.2, v(0, 0, -80)], [0.4, v(0, 0, 0)]]}]}}]}]),
                               empty("Hand1", (-0.25, -0.22, 0.45))]),
                           # Carry anchors, low and aside so that the view ray passes what is carried.
                           empty("HoldSmall", (0.22, -0.2, 0.45)),
                           empty("HoldBig", (0.25, -0.32, 0.6))],
              "components": [
                  {"type": "Animation", "clips": [
                      {"name": "CameraIdle", "clip": "camera_idle"},
                      {"name": "CameraMove", "clip": "camera_move"},
                      {"name": "CameraHit", "clip": "camera_hit"}]},
                  # Reaches usable things on the default layer and on the door layers; walls
                  # and furniture (default layer, untagged) stop it.
                  {"type": "Interact", "rayDistance": 2.5,
                   "interactLayers": 1 | (1 << ROOM_DOOR_LAYER) | (1 << MAIN_DOOR_LAYER), "interactTag": "Interact",
                   "inventory": "Player", "interactButton": "Canvas/Controls/Interact",
                   "pointerImage": "Canvas/Crosshair", "ThrowButton": "Canvas/Controls/Throw", "au": "Player",
                   "holdingPositions": ["Player/Camera/HoldSmall", "Player/Camera/HoldBig"],
                   "pickSounds": ["pick"]}]}
    return {"name": "Player", "tag": "Player",
            "transform": {"position": v(*PLAYER_SPAWN[0]), "rotation": v(*PLAYER_SPAWN[1])},
            "components": [
                {"type": "CharacterController", "height": 1.8, "radius": 0.3},
                {"type": "AudioSource"},
                # Held items go to layer 2, which the rays ignore.
                {"type": "Inventory", "handsPos": ["Player/Camera/Hands/Hand0", "Player/Camera/Hands/Hand1"],
                 "database": "ItemsDatabase", "itemCameraLayerID": 2, "itemLayerID": 0,
                 "invetoryPanel": "Canvas/Inventory", "key_inv": "Canvas/Inventory/Key",
                 "sleeping_inv": "Canvas/Inventory/Pills", "cup_inv": "Canvas/Inventory/Cup",
                 "quest": "QuestManager", "au": "Player", "inv_open_sound": "chime"},
                {"type": "PlayerController", "gameControll": "GameControll", "walkSpeed": 3, "crouchSpeed": 1.5,
                 "cameraTransform": "Player/Camera", "cameraAnimation": "Player/Camera",
                 "cameraHitAnimName": "CameraHit", "cameraIdleAnimName": "CameraIdle",
                 "cameraMoveAnimName": "CameraMove", "normalHeight": 1.8, "crouchHeight": 1.0,
                 "cameraNormalOffset": 0.7, "cameraCrouchOffset": 0.05, "legsFixTime": 3,
                 "imageExitHidePlace": "Canvas/Controls/Unhide", "crouchbuttonIcon": "Canvas/Controls/Crouch",
                 "sitImage": "crouch", "standImage": "stand",
                 "footSteps": ["footstep", "footstep", "footstep"], "legBreakSound": "thud",
                 "catchCamera": "Player/Camera/Eyes/CatchView", "figureAnimator": "Player/Body"},
                # Space hops; walking stays with the controller, so the jump adds no speed.
                {"type": "PlayerJump", "moveSpeed": 0, "jumpHeight": 1.2}],
            "children": [camera, shell_scenes.player_figure()]}


def mother():
    return {"name": "Mother", "tag": "Enemy",
            "transform": {"position": v(*MOTHER_SPAWN[0]), "rotation": v(*MOTHER_SPAWN[1])},
            "components": [
                {"type": "NavMeshAgent", "speed": 2.2, "angularSpeed": 360, "acceleration": 8,
                 "stoppingDistance": 0.6, "radius": 0.3, "height": 1.8, "baseOffset": 0.9},
                house_figures.mother_animator(),
                house_figures.mother_step_source(),
                {"type": "IKControl", "ikActive": True},
                {"type": "Enemy", "player": "Player", "head": "Mother/Head", "seeDistance": 12,
                 "enemyFOV": [0, 50], "closeDistance": 4, "lostTime": 3, "patrolTime": 3, "walkSpeed": 2.2,
                 "wayPoints": [f"Waypoints/{n}" for n, _ in WAYPOINTS], "wayPointWaitTime": 4,
                 "catchDistance": 1.5, "au": "Mother/Voice", "footSteps": ["footstep", "footstep", "footstep"],
                 "catchSound": "scream", "hitSound": "slap", "doorsLayer": 1 << 8,
                 "goinglaundry": "chime", "goingkitchen": "chime", "goingmaindoor": "chime",
                 "washroomPosition": "Waypoints/WP5_Laundry", "maindoorPosition": "Waypoints/WP3_Hall",
                 "quest": "QuestManager"}],
            "children": [
                # Her origin is at chest height (the agent's base offset), like the player's.
                empty("Head", (0, 0.7, 0.1)),
                {"name": "Voice", "components": [{"type": "AudioSource"}]},
                {"prefab": "MotherFigure", "name": "Figure", "transform": {"position": v(0, -0.9, 0)}},
            ]}


def father():
    return {"name": "Father", "active": False, "transform": {"position": v(12.5, 0, 3), "rotation": v(0, 180, 0)},
            "components": house_figures.father_components(),
            "children": [{"prefab": "FatherFigure", "name": "Figure"}]}


OUTLINE = "#000000d0"  # round the HUD's letters: they read over a bright wall and a dark corner


def ui():
    def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
        return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                "sizeDelta": list(size), "anchoredPosition": list(pos), "pivot": list(pivot)}

    def text(name, t, anchor, size, pos, font=40, color="white", active=True, align="MiddleCenter"):
        o = {"name": name, "components": [rect(anchor, anchor, size, pos),
                                          {"type": "Text", "text": t, "fontSize": font, "color": color,
                                           "alignment": align, "outline": OUTLINE}]}
        if not active:
            o["active"] = False
        return o

    def button(name, label, anchor, size, pos, target, method, component="GameManger", color="#2d4a6b", sprite=None):
        return {"name": name, "components": [
            rect(anchor, anchor, size, pos), {"type": "Image", "color": color},
            {"type": "Button", "onClick": [{"target": target, "component": component, "method": method}]}],
            "children": [shell_scenes.icon_child(sprite, size[1] * 0.7) if sprite else
                         text("Label", label, (0.5, 0.5), size, (0, 0), font=36)]}

    # A panel covers the screen; an overlay that only shows (clicks=False) lets the
    # pointer through to the buttons beneath it.
    def panel(name, children, color="#000000c0", active=False, extra=(), clicks=True):
        image = {"type": "Image", "color": color}
        if not clicks:
            image["raycastTarget"] = False
        o = {"name": name, "components": [rect((0, 0), (1, 1)), image] + list(extra),
             "children": children}
        if not active:
            o["active"] = False
        return o

    centre = (0.5, 0.5)
    gm = "GameManager"
    # Esc on the desktop presses "Pause": the controls pause, the pause panel resumes.
    def on_key(button, method):
        return {"type": "InputEvent", "button": button,
                "onPressed": [{"target": gm, "component": "GameManger", "method": method}]}

    # H on the desktop is the hint button while the button is up.
    hint_button = button("Hint", "?", (0, 1), (90, 90), (70, -180), "QuestManager", "Hint", component="HintManager",
                         sprite="hint")
    hint_button["components"].append({"type": "InputEvent", "button": "Hint", "onPressed": [
        {"target": "QuestManager", "component": "HintManager", "method": "Hint"}]})
    controls = {"name": "Controls", "components": [rect((0, 0), (1, 1)), on_key("Pause", "OnPause")], "children": [
        button("Pause", "II", (0, 1), (90, 90), (70, -70), gm, "OnPause", sprite="pause"),
        hint_button,
        {"name": "Crouch", "components": [rect((1, 0), (1, 0), (120, 120), (-120, 120)),
                                          {"type": "Image", "color": "#ffffff80", "sprite": "crouch"}]},
        {"name": "Interact", "active": False,
         "components": [rect((1, 0), (1, 0), (130, 130), (-290, 100)), {"type": "Image", "color": "#ffffffa0"}],
         "children": [shell_scenes.icon_child("interact", 96, color="#202020")]},
        {"name": "Throw", "active": False,
         "components": [rect((1, 0), (1, 0), (130, 130), (-290, 260)), {"type": "Image", "color": "#ffffffa0"},
                        {"type": "Button", "onClick": [{"target": "Player/Camera", "component": "Interact",
                                                        "method": "Throw_Objects"}]}],
         "children": [shell_scenes.icon_child("throw", 96, color="#202020")]},
        # The video pick-up: an interstitial, then the aimed video pickable is carried.
        {"name": "GetVideo", "active": False,
         "components": [rect((1, 0), (1, 0), (200, 100), (-290, 420)), {"type": "Image", "color": "#ffd700c0"},
                        {"type": "Button", "onClick": [{"target": "Player/Camera", "component": "Interact",
                                                        "method": "Pick_Video_Objects"}]}],
         "children": [text("Label", "Take (video)", centre, (200, 100), (0, 0), font=28, color="black")]},
        {"name": "Unhide", "active": False,
         "components": [rect((1, 0), (1, 0), (160, 80), (-300, 120)), {"type": "Image", "color": "#ffffffa0"}],
         "children": [shell_scenes.icon_child("unhide", 70, color="#202020")]},
    ]}
    # The inventory panel under the coins: an icon per kind of item, a coloured tile with
    # its name (the main key shows the key's icon).
    # Pressing an icon makes that item the held one (the pills for Father's drink).
    def icon(name, label, x, color, item_name):
        return {"name": name, "active": False,
                "components": [rect(centre, centre, (100, 100), (x, 0)), {"type": "Image", "color": color},
                               {"type": "Button", "onClick": [{"target": "Player", "component": "Inventory",
                                                               "method": "SelectItem", "arg": item_name}]}],
                "children": [shell_scenes.icon_child(label.lower(), 76, color="#202020")]}
    inventory = {"name": "Inventory", "active": False,
                 "components": [rect((1, 1), (1, 1), (360, 120), (-200, -160)),
                                {"type": "Image", "color": "#00000080", "raycastTarget": False}],
                 "children": [icon("Key", "Key", -115, "#d4af37", "key"), icon("Pills", "Pills", 0, "#7fb8e6", "pills"),
                              icon("Cup", "Cup", 115, "#eeeeee", "cup")]}
    crosshair = {"name": "Crosshair", "components": [rect(centre, centre, (56, 56)),
                                                     {"type": "Image", "color": "white", "sprite": "crosshair",
                                                      "raycastTarget": False}]}
    # Laid out for 1600x900, so that on a phone-sized window the text and the buttons are
    # not shrunk past reading and touching.
    return {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 0, "referenceResolution": [1600, 900]}],
            "children": [
        crosshair,
        controls,
        text("Coins", "0", (1, 1), (260, 70), (-150, -60), font=44, color="yellow", align="MiddleRight"),
        shell_scenes.image("CoinIcon", "coins", (60, 60), (-310, -60), anchor=(1, 1)),
        inventory,
        {"name": "Quest", "components": [rect((0.5, 1), (0.5, 1), (700, 70), (0, -55)),
                                         {"type": "Image", "color": "#000000a8"},
                                         {"type": "Animator", "controller": "quest_panel"}],
         "children": [text("Task", QUEST_0, centre, (700, 70), (0, 0), font=38)]},
        {"name": "Info", "active": False,
         "components": [rect((0.5, 0.5), (0.5, 0.5), (1200, 80), (0, 200)),
                        {"type": "Text", "text": "", "fontSize": 44, "color": "white", "alignment": "MiddleCenter",
                         "outline": OUTLINE},
                        {"type": "TweenAnimation", "kind": "Scale", "useFrom": True, "from": v(0.6, 0.6, 0.6),
                         "to": v(1, 1, 1), "duration": 0.3, "playOnEnable": False}]},
        text("AdLoadingText", "Advertisement in 2 seconds", (0.5, 1), (900, 60), (0, -60), font=34,
             active=False),
        panel("PausePanel", extra=[on_key("Pause", "OnResume")], children=[
            text("Title", "Paused", centre, (800, 120), (0, 220), font=80),
            button("Resume", "Resume", centre, (420, 100), (0, 60), gm, "OnResume"),
            button("Restart", "Restart", centre, (420, 100), (0, -60), gm, "OnRestart"),
            button("Home", "Home", centre, (420, 100), (0, -180), gm, "OnHome"),
        ] + shell_scenes.pause_settings()),
        panel("FailPanel", [
            text("Title", "Caught!", centre, (900, 140), (0, 200), font=90, color="#ff5050"),
            button("Restart", "Try again", centre, (420, 100), (0, 20), gm, "OnRestart"),
            button("Home", "Home", centre, (420, 100), (0, -110), gm, "OnHome"),
            button("Punishment", "Face Mother", centre, (420, 100), (0, -240), "Punishment", "Load",
                   component="SceneSwitch"),
        ], color="#300000d0"),
        panel("AdBreak", [
            text("Title", "Advertisement break", centre, (900, 100), (0, 120), font=60),
            text("Timer", "3", centre, (300, 200), (0, -40), font=150),
        ]),
        panel("AdLoadingScreen", [text("Title", "Loading advertisement...", centre, (1000, 100), (0, 0), font=60)]),
        panel("LoadingPanel", [text("Title", "Loading...", centre, (800, 100), (0, 0), font=60)], color="#000000"),
        panel("GameOverPanel", [
            text("Title", "Game over", centre, (800, 140), (0, 120), font=90),
            button("Home", "Home", centre, (420, 100), (0, -60), gm, "OnHome"),
        ]),
        panel("MissionComplete", [
            text("Title", "Mission complete", centre, (1000, 140), (0, 180), font=90, color="#80ff80"),
            button("Restart", "Play again", centre, (420, 100), (0, 0), gm, "OnRestart"),
            button("Home", "Home", centre, (420, 100), (0, -130), gm, "OnHome"),
        ]),
        panel("RateUsPanel", [text("Title", "Enjoying the game?", centre, (900, 100), (0, 0), font=60)]),
        panel("DoorUnlocked", [text("Title", "Door unlocked", centre, (800, 100), (0, 160), font=50)],  # under the quest lines
              color="#00000000", clicks=False),
        panel("CoinsEffect", [], color="#ffd70040", clicks=False),
        panel("CashHolder", [text("Title", "+ coins", centre, (600, 100), (0, 300), font=60, color="yellow")],
              color="#00000000", clicks=False),
        panel("HintPanel", [text("Title", "Hint", centre, (600, 100), (0, 300), font=50),
                            text("Text", "", centre, (1400, 300), (0, 60), font=40),
                            {"name": "Close", "components": [
                                rect(centre, centre, (300, 100), (0, -200)), {"type": "Image", "color": "#2d4a6b"},
                                {"type": "Button", "onClick": [
                                    {"target": "Canvas/HintPanel", "method": "SetActive", "arg": False}]}],
                             "children": [text("Label", "OK", centre, (300, 100), (0, 0), font=36)]}],
              color="#00000060", extra=[{"type": "HintHub", "HintText": "Canvas/HintPanel/Text"}]),
        panel("CoinsPanel", [
            button("Fifty", "50 coins", centre, (420, 100), (0, 60), gm, "getfiftycoins"),
            button("Hundred", "100 coins (video)", centre, (520, 100), (0, -60), gm, "getcoins"),
        ]),
        {"name": "Overlays", "components": [rect((0, 0), (1, 1))], "children": [
            {"name": "Fade", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": "#00000000",
                                                                      "raycastTarget": False},
                                             {"type": "Animation", "clips": [
                                                 {"name": "FadeOut", "clip": "fade_out"},
                                                 {"name": "FadeIn", "clip": "fade_in"}]}]},
            {"name": "Blood", "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": "#8a000000",
                                                                       "raycastTarget": False},
                                              {"type": "Animation", "clips": [
                                                  {"name": "BloodPulse", "clip": "blood_pulse"},
                                                  {"name": "BloodFade", "clip": "blood_fade"}]}]},
            {"name": "Lives", "active": False,
             "components": [rect((0, 0), (1, 1)), {"type": "Animation", "clips": [
                 {"name": "LifesCount", "clip": "lifes_count"}]}],
             "children": [text("Count", "3", centre, (300, 200), (0, 0), font=150)]},
        ]},
    ]}


def managers():
    return [
        {"name": "GameManager", "components": [
            {"type": "AudioSource"},
            {"type": "GameManger", "basement": False, "au_gamemanager": "GameManager",
             "Audios": ["chime", "chime", "chime"], "Player_Controller": "Canvas/Controls",
             "Pause_Panel": "Canvas/PausePanel", "Fail_Panel": "Canvas/FailPanel",
             "AdLoadingScreen": "Canvas/AdLoadingScreen", "Ad_Break": "Canvas/AdBreak",
             "RateusPannel": "Canvas/RateUsPanel", "DoorunlockImage": "Canvas/DoorUnlocked",
             "adbreakTimer": "Canvas/AdBreak/Timer", "coinsText": "Canvas/Coins",
             "onscreeneffect": "Canvas/CoinsEffect", "Father": "Father", "player": "Player",
             "ingameRandomsounds": "GameManager", "findkey": "thud", "coinspanel": "Canvas/CoinsPanel",
             "canvas": "Canvas", "adloadingtext": "Canvas/AdLoadingText", "cashholder": "Canvas/CashHolder",
             "hintpanel": "Canvas/HintPanel", "getbuttonVideo": "Canvas/Controls/GetVideo"}]},
        items_database(),
        {"name": "GameControll", "components": [
            {"type": "GameControll", "lifeCount": 1, "player": "Player", "inventory": "Player", "enemy": "Mother",
             "playerSpawnPoint": "SpawnPoints/PlayerSpawn", "enemySpawnPoint": "SpawnPoints/MotherSpawn",
             "dangerAmbient": "Ambience", "hideCursor": True, "fadeScreen": "Canvas/Overlays/Fade",
             "bloodScreen": "Canvas/Overlays/Blood", "lifesCountScreen": "Canvas/Overlays/Lives",
             "bloodPulsingAnimName": "BloodPulse", "bloodFadeAnimName": "BloodFade",
             "fadeOutAnimName": "FadeOut", "fadeInAnimName": "FadeIn", "pausePanel": "Canvas/PausePanel",
             "gameOverPanel": "Canvas/GameOverPanel", **shell_scenes.PAUSE_SLIDERS}]},
        {"name": "QuestManager", "components": [
            {"type": "QuestManager", "questText": "Canvas/Quest/Task", "infoText": "Canvas/Info",
             "questPanel": "Canvas/Quest"},
            {"type": "HintManager", "hintButton": "Canvas/Controls/Hint", "cup_hint": "House/Furniture/Drink"}]},
        # Places the quest items anew on every load of the house.
        {"name": "QuestItems", "components": [
            {"type": "KeyRandomizer", "keys": spot_paths("StoreroomKeySpots", "StoreroomKey", STOREROOM_KEY_SPOTS)},
            {"type": "SleepingPillesRandomizer",
             "pilles": spot_paths("PillsSpots", "SleepingPills", PILLS_SPOTS)},
            {"type": "MainDoorKeyRandomizer", "keys": spot_paths("MainKeySpots", "MainKey", MAIN_KEY_SPOTS)}]},
        {"name": "Toasts", "components": [{"type": "ToastUtils"}]},
        {"name": "Punishment", "components": [{"type": "SceneSwitch", "sceneName": "DemonRealmPunishment"}]},
        {"name": "Ambience", "components": [{"type": "AudioSource", "clip": "danger", "loop": True,
                                             "volume": 0, "playOnAwake": True}]},
        house_sound.room_tone(),
        empty("SpawnPoints", (0, 0, 0), children=[
            empty("PlayerSpawn", PLAYER_SPAWN[0], rot=PLAYER_SPAWN[1]),
            empty("MotherSpawn", MOTHER_SPAWN[0], rot=MOTHER_SPAWN[1]),
        ]),
    ]


def scene():
    doc = {
        "settings": {"navigation": {"agentRadius": 0.3, "agentHeight": 1.8, "agentClimb": 0.3, "agentSlope": 45}},
        "objects": house_levels.levels() + house_levels.opening(PLAYER_SPAWN) + [house(), waypoints(), hide_places()]
        + managers() + [house_levels.with_tutorial(player()), mother(), father(), house_levels.with_levels_ui(ui())],
    }
    house_household.add_household(doc)
    house_art.add_art(doc, ROOMS)
    house_leaves.add_leaves(doc)
    return house_props.add_to_house(doc, ROOMS)


def simple_canvas(children):
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": children}


def centred(name, comps, size, pos, children=None):
    o = {"name": name, "components": [{"type": "RectTransform", "sizeDelta": list(size),
                                       "anchoredPosition": list(pos)}] + comps}
    if children:
        o["children"] = children
    return o


def label(name, text, size, pos, font=48, color="white"):
    return centred(name, [{"type": "Text", "text": text, "fontSize": font, "color": color,
                           "alignment": "MiddleCenter"}], size, pos)


def big_button(name, text, pos, target, method, component):
    return centred(name, [{"type": "Image", "color": "#2d4a6b"},
                          {"type": "Button", "onClick": [{"target": target, "component": component,
                                                          "method": method}]}],
                   (460, 110), pos, [label("Label", text, (460, 110), (0, 0), font=40)])


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    for name, doc in (("DemonRealm", scene()), ("Splash", shell_scenes.splash_scene()),
                      ("Consent", shell_scenes.consent_scene()), ("Mode_Selection", shell_scenes.menu_scene()),
                      ("DemonRealmPunishment", house_levels.punishment_scene()),
                      ("BasementEnvironment", house_household.basement_scene()),
                      ("ShootingRange", house_props.shooting_scene())):
        out = os.path.join(root, "assets", "scenes", name + ".json")
        with open(out, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        print("wrote", out, file=sys.stderr)


if __name__ == "__main__":
    main()
