"""The household's part of the house (called from house.py): Father in his armchair with
his detection volume and his voice lines, the Baby's loop in the first bedroom, Mother's
body, voice lines and washroom timer, and the basement scene BasementEnvironment.

The basement lies under the west half of the house, its floor 2.5 m down. A doorway at
the corridor's west end opens onto a stairwell west of the house: a short landing and a
ramp down to the basement's landing, with a storage cellar to the south and a boiler
room to the north. Both scenes' floors are walkable, so the navigation mesh baked once
the basement is added covers the house, the ramp and the basement.
"""

import house_figures
import house_leaves
import house_sound

WALL_H = 2.6
WALL_T = 0.15
DOOR_W = 1.3

BASEMENT_DOOR_Z = 7.0  # the doorway in the house's west wall, at the corridor's end
FLOOR_Y = -2.5         # the basement floor's top
CEILING_Y = -0.15      # under the house floors
RAMP_DEG = 30.0
RAMP_TOP_X = -1.0      # the landing at the house's level runs from here to the doorway
RAMP_BOTTOM_X = -5.33  # RAMP_TOP_X - 2.5 / tan(30°)
SHAFT_Z = (6.2, 7.8)   # the stairwell's inner sides

# A place of the storeroom key down here, on the boiler room's workbench: the key is an
# object of the house scene (its randomizer's), lying where the basement puts the bench.
BASEMENT_KEY_SPOTS = [("CellarWorkbench", (-1.0, FLOOR_Y + 0.915, 13.5))]

# His armchair in the hall's south-west corner, keeping an eye on the main door. The
# volume is small, so that it reaches neither through the wall to his drink in the
# living room nor the ways across the hall.
FATHER_SEAT = ((15.2, 0.9, 0.7), (0, 45, 0))
FATHER_DETECT_RADIUS = 1.0
BABY_LOOP = [(9.7, 9.0), (9.8, 10.6), (10.3, 9.6)]  # the first bedroom, between the wall and the bed

COLORS = {"concrete": "#8d8a84", "brick": "#9a5a44", "wood": "#7a4e2d", "metal": "#9aa3a8",
          "dark": "#3a3030", "crate": "#a08060", "ramp": "#6b6660"}


def v(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


def box(name, pos, size, color, nav="Obstacle", rot=None, extra=None):
    o = {"name": name, "transform": {"position": v(*pos)},
         "components": [{"type": "MeshRenderer", "shape": "Box", "size": v(*size), "color": COLORS.get(color, color)},
                        {"type": "BoxCollider", "size": v(*size), "navArea": nav}] + (extra or [])}
    if rot:
        o["transform"]["rotation"] = v(*rot)
    return o


def empty(name, pos, rot=None, children=None, comps=None):
    o = {"name": name, "transform": {"position": v(*pos)}}
    if rot:
        o["transform"]["rotation"] = v(*rot)
    if children:
        o["children"] = children
    if comps:
        o["components"] = comps
    return o


# The house.

def father():
    pos, rot = FATHER_SEAT
    return {"name": "Father", "active": False, "layer": 2, "transform": {"position": v(*pos), "rotation": v(*rot)},
            "components": [
                # His body: the player cannot walk through him; rays pass him by.
                {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8},
                {"type": "NavMeshAgent", "speed": 3.5, "angularSpeed": 360, "acceleration": 10, "radius": 0.35,
                 "height": 1.8, "baseOffset": 0.9},
                {"type": "Animator", "controller": "father"},
                {"type": "AudioSource"},
                {"type": "Footsteps", "footSteps": house_figures.STEPS, "fullVolumeSpeed": 3.5, "source": "Father/Steps"},
                # He stops 1.5 from the player: a slapDistance beyond that reaches a player
                # who stands still.
                {"type": "Father_AI", "slapDistance": 1.6, "sittingPosition": "FatherSeat", "player": "Player", "audioSource": "Father",
                 "marloSound": "father_marlo", "slapSound": "slap", "catchSound": "scream", "head": "Father/Head",
                 "fatherRandomSounds": "Father/RandomSounds"}],
            "children": [
                empty("Head", (0, 0.8, 0.1)),
                {"name": "Steps", "components": [house_figures.STEP_SOURCE]},
                {"name": "DetectRadius", "layer": 2,
                 "components": [{"type": "SphereCollider", "isTrigger": True, "radius": FATHER_DETECT_RADIUS},
                                {"type": "FatherDetectRadius"}]},
                {"name": "RandomSounds", "components": [
                    {"type": "FatherAudioManageer", "delayBetweenClips": 4,
                     "audioClips": ["father_mutter_a", "father_mutter_b", "father_mutter_c"]}]},
                {"prefab": "FatherFigure", "name": "Figure", "transform": {"position": v(0, -0.9, 0)}},
            ]}


def father_seat():
    pos, rot = FATHER_SEAT
    return empty("FatherSeat", pos, rot=rot)


def armchair():
    """The armchair he sits in, turned as he sits."""
    (x, _, z), rot = FATHER_SEAT
    chair = house_figures.armchair((x, z), 1)
    chair["transform"]["rotation"] = v(*rot)
    return chair


def baby():
    loop = [empty(f"B{i}", (x, 0.25, z)) for i, (x, z) in enumerate(BABY_LOOP)]
    x, z = BABY_LOOP[0]
    return [
        empty("BabyLoop", (0, 0, 0), children=loop),
        {"name": "Baby", "layer": 2, "transform": {"position": v(x, 0.25, z)},
         "components": [
             {"type": "SphereCollider", "radius": 0.25},
             {"type": "NavMeshAgent", "speed": 0.6, "angularSpeed": 240, "acceleration": 4, "radius": 0.25,
              "height": 0.5, "baseOffset": 0.25},
             {"type": "Animator", "controller": "baby"},
             {"type": "AudioSource"},
             {"type": "Footsteps", "footSteps": house_figures.STEPS, "fullVolumeSpeed": 0.6},
             {"type": "Baby", "animator": "Baby", "waypoints": [f"BabyLoop/B{i}" for i in range(len(BABY_LOOP))],
              "waitTime": 3, "au": "Baby", "babyCry": "baby_cry", "motherai": "Mother"}],
         "children": [{"prefab": "BabyFigure", "name": "Figure", "transform": {"position": v(0, -0.25, 0)}}]},
    ]


def _find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    raise KeyError(name)


def add_household(doc):
    """Adds the household to the house scene's document."""
    objects = doc["objects"]
    mother = _find(objects, "Mother")
    mother["layer"] = 2  # her body is hit by thrown objects; her own sight ray passes it
    mother["components"].insert(0, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8})
    # Her errands count as arrived within 0.5 of their goal, so her agent must stop closer.
    next(c for c in mother["components"] if c["type"] == "NavMeshAgent")["stoppingDistance"] = 0.4
    enemy = next(c for c in mother["components"] if c["type"] == "Enemy")
    enemy.update({"goinglaundry": "mother_laundry", "goingkitchen": "mother_kitchen",
                  "goingmaindoor": "mother_maindoor", "waitinwashroom": 6, "waitatmaindoor": 5,
                  "timetowashroom": 120})
    objects[objects.index(_find(objects, "Father"))] = father()
    objects.append(father_seat())
    objects.append(armchair())
    objects.extend(baby())
    manager = _find(objects, "GameManager")
    next(c for c in manager["components"] if c["type"] == "GameManger")["basement"] = True


# The basement.

def wall_pieces(start, end, gaps):
    import house  # at call time: house.py imports this module before it has defined its helpers
    return house.wall_segments(start, end, gaps, DOOR_W)


def bwall_x(name, x0, x1, z, gaps=(), y0=FLOOR_Y, y1=CEILING_Y):
    h = y1 - y0
    return [box(f"{name}_{i}", ((a + b) / 2, y0 + h / 2, z), (b - a, h, WALL_T), "brick")
            for i, (a, b) in enumerate(wall_pieces(x0, x1, gaps))]


def bwall_z(name, z0, z1, x, gaps=(), y0=FLOOR_Y, y1=CEILING_Y):
    h = y1 - y0
    return [box(f"{name}_{i}", (x, y0 + h / 2, (a + b) / 2), (WALL_T, h, b - a), "brick")
            for i, (a, b) in enumerate(wall_pieces(z0, z1, gaps))]


def stairwell():
    import math
    z0, z1 = SHAFT_Z
    width = z1 - z0
    zc = (z0 + z1) / 2
    rise = -FLOOR_Y
    length = rise / math.sin(math.radians(RAMP_DEG))
    # The ramp's top face runs from (RAMP_BOTTOM_X, FLOOR_Y) up to (RAMP_TOP_X, 0).
    mid_x, mid_y = (RAMP_TOP_X + RAMP_BOTTOM_X) / 2, FLOOR_Y / 2
    t = 0.1
    nx, ny = -math.sin(math.radians(RAMP_DEG)), math.cos(math.radians(RAMP_DEG))
    ramp = box("Ramp", (mid_x - nx * t / 2, mid_y - ny * t / 2, zc), (length, t, width), "ramp", nav="Walkable",
               rot=(0, 0, RAMP_DEG))
    ramp["tag"] = "Ground"
    landing = box("TopLanding", ((RAMP_TOP_X + 0.08) / 2, -0.05, zc), (0.08 - RAMP_TOP_X, 0.1, width), "concrete",
                  nav="Walkable")
    landing["tag"] = "Ground"
    sides = []
    for name, z in (("South", z0 - WALL_T / 2), ("North", z1 + WALL_T / 2)):
        sides += bwall_x(f"Stairwell{name}", RAMP_BOTTOM_X, 0, z, y1=WALL_H)
    roof = box("StairwellRoof", (RAMP_BOTTOM_X / 2, WALL_H + 0.05, zc), (-RAMP_BOTTOM_X, 0.1, width + 2 * WALL_T),
               "concrete", nav="None")
    lamp = {"name": "StairLamp", "transform": {"position": v(-3, 1.2, zc)},
            "components": [{"type": "Light", "kind": "Point", "range": 6, "intensity": 0.8, "color": "#ffe0b0"}]}
    return empty("Stairwell", (0, 0, 0), children=[landing, ramp, roof, lamp] + sides)


def cellar_rooms():
    x0, x1, z0, z1 = -8.0, 6.0, 0.0, 14.0
    sz0, sz1 = SHAFT_Z
    floor = box("Floor", ((x0 + x1) / 2, FLOOR_Y - 0.05, (z0 + z1) / 2), (x1 - x0, 0.1, z1 - z0), "concrete",
                nav="Walkable")
    floor["tag"] = "Ground"
    # The ceiling leaves the stairwell open above the ramp.
    ceilings = [
        box("CeilingSouth", ((x0 + x1) / 2, CEILING_Y + 0.04, (z0 + sz0) / 2), (x1 - x0, 0.08, sz0 - z0), "concrete",
            nav="None"),
        box("CeilingNorth", ((x0 + x1) / 2, CEILING_Y + 0.04, (sz1 + z1) / 2), (x1 - x0, 0.08, z1 - sz1), "concrete",
            nav="None"),
        # Over the ramp's foot the stairwell's roof goes on: a low ceiling there would
        # catch the head of who steps off the ramp.
        box("CeilingLanding", ((x0 + RAMP_BOTTOM_X) / 2, WALL_H + 0.05, (sz0 + sz1) / 2),
            (RAMP_BOTTOM_X - x0, 0.1, sz1 - sz0 + 2 * WALL_T), "concrete", nav="None"),
        box("CeilingEast", (0.5 * x1, CEILING_Y + 0.04, (sz0 + sz1) / 2), (x1, 0.08, sz1 - sz0), "concrete", nav="None"),
    ]
    walls = []
    walls += bwall_x("SouthWall", x0, x1, z0)
    walls += bwall_x("NorthWall", x0, x1, z1)
    walls += bwall_z("WestWall", z0, z1, x0)
    walls += bwall_z("EastWall", z0, z1, x1)
    # The landing between the cellar and the boiler room, open to the ramp.
    walls += bwall_x("CellarWall", x0, x1, 5.0, gaps=(-6.6,))
    walls += bwall_x("BoilerWall", x0, x1, 9.0, gaps=(-6.6,))
    for name, z in (("South", sz0 - WALL_T / 2), ("North", sz1 + WALL_T / 2)):
        walls += bwall_x(f"LandingShaft{name}", x0, RAMP_BOTTOM_X, z, y0=CEILING_Y, y1=WALL_H)
    walls += bwall_z("LandingShaftWest", sz0, sz1, x0, y0=CEILING_Y, y1=WALL_H)
    walls += bwall_z("LandingEastSouth", 5.0, sz0 - WALL_T, RAMP_BOTTOM_X)
    walls += bwall_z("LandingEastNorth", sz1 + WALL_T, 9.0, RAMP_BOTTOM_X)
    y = FLOOR_Y
    furniture = [
        # The storage cellar: shelves of jars along its south wall, crates and a wine rack.
        box("JarShelves", (-2.0, y + 0.8, 0.45), (4.0, 1.6, 0.5), "wood"),
        box("CrateA", (2.5, y + 0.4, 1.5), (0.8, 0.8, 0.8), "crate"),
        box("CrateB", (3.4, y + 0.35, 1.4), (0.7, 0.7, 0.7), "crate"),
        box("WineRack", (5.5, y + 0.9, 3.0), (0.6, 1.8, 2.4), "dark"),
        # The boiler room: the boiler and its pipes, a workbench.
        box("Boiler", (4.8, y + 1.0, 12.6), (1.4, 2.0, 1.4), "metal"),
        box("Workbench", (-1.0, y + 0.45, 13.5), (2.4, 0.9, 0.7), "wood"),
    ]
    lights = [{"name": f"{n}Lamp", "transform": {"position": v(x, CEILING_Y - 0.25, z)},
               "components": [{"type": "Light", "kind": "Point", "range": 8, "intensity": 0.8, "color": "#ffd9a0"}]}
              for n, x, z in (("Cellar", -1, 2.5), ("Landing", -6.7, 7), ("Boiler", -1, 11.5))]
    return empty("Rooms", (0, 0, 0), children=[floor] + ceilings + walls + furniture + lights)


def cellar_hide_place():
    centre = (0.5, FLOOR_Y + 0.5, 3.9)  # an old chest against the cellar's north wall
    chest = box("Chest", (centre[0], FLOOR_Y + 0.35, 4.5), (1.2, 0.7, 0.7), "wood")
    place = {"name": "CellarChest", "layer": 2, "transform": {"position": v(*centre)},
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": v(1.0, 1.0, 0.6)},
                            {"type": "HidePlace", "hidePlaceType": "chest",
                             "enemyPosition": "HidePlaces/CellarChest/EnemyPosition"}],
             "children": [empty("EnemyPosition", (0, 0.9 - 0.5, -1.2), rot=(0, 0, 0))]}
    return [chest, empty("HidePlaces", (0, 0, 0), children=[place])]


def basement_scene():
    rooms = cellar_rooms()
    chest, places = cellar_hide_place()
    rooms["children"].append(chest)
    return house_leaves.add_leaves({
        "objects": [
            empty("Basement", (0, 0, 0), children=[stairwell(), rooms]),
            places,
            house_sound.cellar_tone(FLOOR_Y),
        ],
    })
