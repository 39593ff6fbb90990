"""The look of the house (called from house.py): furniture drawn as meshes made by
tools/models.py instead of plain boxes, a wall finish per room, door frames, skirting,
windows with curtains, rugs, pictures and lamps for an evening light.

Nothing here moves a collider: a furniture object keeps its box collider and only its
look changes to parts (one renderer and material each) under it. The fittings have no
colliders. The meshes are named <object>_<part> (furniture) and <room>_<part>
(fittings); tools/models.py builds them from the same tables and the scene itself.
"""

DOOR_H = 2.2  # the top of the doorways' casings
OUTER_WALLS = ("SouthWall", "NorthWall", "WestWall", "EastWall")

# Furniture object -> (model, yaw turning the model's front (-z) to face the room, parts).
# A part is (name, material or "#colour"). Yaw 90 faces -x, 180 faces +z, 270 faces +x.
FURNITURE = {
    "KitchenCounter": ("counter", 270, [("Cabinets", "White_Gloss"), ("Top", "Worktop"), ("Steel", "Metal"),
                                        ("Hob", "Metal_Dark")]),
    "KitchenTable": ("table", 0, [("Wood", "Furniture_Wood")]),
    "Fridge": ("fridge", 180, [("Body", "White_Gloss"), ("Handles", "Metal")]),
    "Sofa": ("sofa", 180, [("Frame", "Fabric_Blue"), ("Cushions", "Fabric_Sofa"), ("Feet", "Wood_Dark")]),
    "TvCabinet": ("tv_cabinet", 180, [("Wood", "Wood_Dark"), ("Screen", "Screen"), ("Tv", "Metal_Dark")]),
    "Bookcase": ("bookcase", 0, [("Wood", "Furniture_Wood"), ("BooksA", "#8a3b32"), ("BooksB", "#2f5170"),
                                 ("BooksC", "#c9b37a")]),
    "SideTable": ("side_table", 0, [("Wood", "Wood_Dark")]),
    "ShoeCabinet": ("cabinet", 90, [("Wood", "Furniture_Wood"), ("Handles", "Metal")]),
    "WashingMachine": ("washer", 0, [("Body", "White_Gloss"), ("Door", "Metal_Dark"), ("Glass", "Glass")]),
    "Dryer": ("washer", 0, [("Body", "White_Gloss"), ("Door", "Metal_Dark"), ("Glass", "Glass")]),
    "Shelves": ("shelves", 0, [("Frame", "Metal"), ("Boards", "Furniture_Wood"), ("Jars", "Glass"),
                               ("Tins", "#b0402c"), ("Cartons", "Cardboard")]),
    "Boxes": ("boxes", 0, [("Card", "Cardboard"), ("Tape", "#c9b98e")]),
    "Bed1": ("bed", 180, [("Frame", "Furniture_Wood"), ("Mattress", "Fabric_Linen"), ("Blanket", "Fabric_Rose")]),
    "Bed1Headboard": ("headboard", 180, [("Wood", "Furniture_Wood")]),
    "Bed2": ("bed", 180, [("Frame", "Wood_Dark"), ("Mattress", "Fabric_Linen"), ("Blanket", "Fabric_Green")]),
    "Chest": ("chest", 0, [("Wood", "Wood_Dark"), ("Bands", "Metal")]),
    "Bathtub": ("bathtub", 90, [("Tub", "White_Gloss"), ("Taps", "Metal")]),
    "ChairA": ("chair", 180, [("Wood", "Furniture_Wood")]),
    "ChairB": ("chair", 180, [("Wood", "Furniture_Wood")]),
}

# New furniture that stands where nothing walks: (name, centre, size); its collider is its box.
EXTRA_FURNITURE = [
    ("Bathtub", (4.54, 0.275, 12.9), (0.75, 0.55, 1.9)),   # along the laundry's east wall
    ("ChairA", (3.6, 0.45, 1.4), (0.45, 0.9, 0.45)),       # south of the kitchen table
    ("ChairB", (4.4, 0.45, 1.4), (0.45, 0.9, 0.45)),
]

# Wall finish per room: (material up to the dado, height of the dado, material above).
WALLS = {
    "Kitchen": ("Wall_KitchenTiles", 1.5, "Wall_Paint_Cream"),
    "LivingRoom": ("Wall_Wallpaper_Green", 0, None),
    "Hall": ("Wall_Paint_Ochre", 0, None),
    "Corridor": ("Wall_Wallpaper", 0, None),
    "Laundry": ("Wall_LaundryTiles", 1.2, "Wall_Paint_Grey"),
    "Storeroom": ("Wall_Plain", 0, None),
    "Bedroom1": ("Wall_Wallpaper_Rose", 0, None),
    "Bedroom2": ("Wall_Paint_Blue", 0, None),
}

# Windows in outer walls: (room, wall side, centre along the wall, width). Dark outside.
WINDOWS = [
    ("Kitchen", "south", 2.6, 1.1),
    ("LivingRoom", "south", 8.0, 1.0),
    ("Hall", "south", 17.8, 1.0),
    ("Laundry", "north", 3.2, 0.9),
    ("Bedroom1", "north", 13.5, 0.8),
    ("Bedroom2", "east", 12.9, 0.9),  # north of the ball net
]
WINDOW_SILL, WINDOW_TOP = 0.95, 2.05

# Pictures: (room, wall side, centre along the wall, height of the centre, width, height, colour).
PICTURES = [
    ("LivingRoom", "north", 12.6, 1.6, 0.8, 0.55, "#6d7f5a"),
    ("Hall", "east", 4.7, 1.6, 0.45, 0.6, "#8b5e4a"),
    ("Corridor", "north", 4.75, 1.6, 0.5, 0.65, "#4f6a86"),
    ("Corridor", "north", 14.5, 1.6, 0.7, 0.5, "#a07a48"),
    ("Bedroom1", "north", 11.8, 1.7, 0.9, 0.5, "#7a5a78"),
    ("Bedroom2", "north", 18.6, 1.65, 0.6, 0.45, "#3f6f6a"),
    ("Kitchen", "east", 2.0, 1.85, 0.4, 0.4, "#c9a24a"),
]

# Rugs: (name, centre x, z, width, depth, material).
RUGS = [
    ("LivingRug", 10.5, 3.4, 2.6, 1.6, "Rug_Red"),
    ("HallRunner", 17.2, 3.0, 1.0, 3.4, "Rug_Blue"),
    ("CorridorRunner", 9.0, 7.0, 6.0, 0.8, "Rug_Red"),
    ("Bedroom2Rug", 17.6, 11.0, 1.6, 1.1, "Rug_Blue"),
]

# Evening light: a dim ceiling lamp in every room and, in some, a lamp with a shade
# that pools warm light; corners stay dark. (room, x, y, z, intensity, range)
CEILING = 2.25
LAMPS = {
    "Kitchen": (3.5, CEILING, 3.0, 0.55, 5.5),
    "LivingRoom": (10.5, CEILING, 3.0, 0.3, 5.0),
    "Hall": (17.0, CEILING, 3.0, 0.45, 5.0),
    "Corridor": (10.0, CEILING, 7.0, 0.35, 6.0),
    "Laundry": (2.5, CEILING, 11.0, 0.5, 5.0),
    "Storeroom": (7.0, CEILING, 11.0, 0.35, 4.0),
    "Bedroom1": (11.8, CEILING, 11.0, 0.25, 4.5),
    "Bedroom2": (17.3, CEILING, 11.0, 0.4, 4.5),
}
# Standing or table lamps: (name, base x, y, z, stand height, intensity, range); the hall's
# stands on the shoe cabinet.
POOL_LAMPS = [
    ("LivingFloorLamp", 9.15, 0, 0.4, 1.45, 0.9, 3.6),
    ("Bedroom1Lamp", 13.2, 0, 13.5, 0.75, 0.6, 2.6),
    ("Bedroom2Lamp", 19.6, 0, 13.6, 0.75, 0.7, 2.8),
    ("HallLamp", 19.55, 1.0, 0.6, 0.4, 0.6, 2.6),
]


def v(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


def look(material):
    return {"color": material} if material.startswith("#") else {"material": material}


def mesh_part(name, mesh, material, rot=None, pos=(0, 0, 0), shadows=True):
    o = {"name": name, "transform": {"position": v(*pos)},
         "components": [dict({"type": "MeshRenderer", "shape": "Mesh", "mesh": mesh}, **look(material))]}
    if rot:
        o["transform"]["rotation"] = v(0, rot, 0)
    if not shadows:
        o["components"][0]["castShadows"] = False
    return o


def _find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    raise KeyError(name)


def furniture_look(obj):
    """Replaces a furniture box's renderer with its model's parts."""
    model, yaw, parts = FURNITURE[obj["name"]]
    obj["components"] = [c for c in obj["components"] if c["type"] != "MeshRenderer"]
    obj.setdefault("children", []).extend(
        mesh_part(f"Look{part}", f"{obj['name']}_{part}", material, rot=yaw) for part, material in parts)


def room_fittings(room):
    """A room's wall finish, skirting and door casings, as meshes around the origin."""
    lower, dado, upper = WALLS[room]
    parts = [mesh_part("Walls", f"{room}_Walls", lower, shadows=False)]
    if upper:
        parts.append(mesh_part("WallsUpper", f"{room}_WallsUpper", upper, shadows=False))
    parts.append(mesh_part("Trim", f"{room}_Trim", "White_Gloss", shadows=False))
    return parts


def lamp(name, x, y, z, height, intensity, reach):
    """A lamp on a stand with a glowing shade and the light in it."""
    return {"name": name, "transform": {"position": v(x, y, z)}, "children": [
        mesh_part("Stand", "Lamp_Stand_" + str(int(round(height * 100))), "Metal_Dark"),
        {"name": "Shade", "transform": {"position": v(0, height, 0)},
         "components": [{"type": "MeshRenderer", "shape": "Cylinder", "size": v(0.32, 0.24, 0.32),
                         "material": "Lamp_Shade", "castShadows": False}]},
        {"name": "Light", "transform": {"position": v(0, height, 0)},
         "components": [{"type": "Light", "kind": "Point", "range": reach, "intensity": intensity,
                         "color": "#ffc27a"}]}]}


def lights(rooms):
    out = [
        # Moonlight: a faint cold fill. Under the ceiling a shadow map would only darken
        # it everywhere, so it casts none and the shadow pass is saved.
        {"name": "Sun", "transform": {"position": v(10, 10, 7), "rotation": v(40, 35, 0)},
         "components": [{"type": "Light", "kind": "Directional", "intensity": 0.14, "color": "#9fb4e0",
                         "shadows": False}]},
        {"name": "Ambient", "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.32,
                                            "color": "#b8b4c8", "groundColor": "#8a7560"}]},
    ]
    for room in rooms:
        x, y, z, intensity, reach = LAMPS[room]
        out.append({"name": f"{room}Lamp", "transform": {"position": v(x, y, z)},
                    "components": [{"type": "Light", "kind": "Point", "range": reach, "intensity": intensity,
                                    "color": "#ffd9a0"}],
                    "children": [{"name": "Fitting", "transform": {"position": v(0, 0.3, 0)},
                                  "components": [{"type": "MeshRenderer", "shape": "Cylinder",
                                                  "size": v(0.36, 0.08, 0.36), "material": "Lamp_Shade",
                                                  "castShadows": False}]}]})
    out += [lamp(*p) for p in POOL_LAMPS]
    return out


def add_art(doc, rooms):
    """Dresses the house scene's document."""
    house = _find(doc["objects"], "House")
    furniture = _find(house["children"], "Furniture")["children"]
    for name, pos, size in EXTRA_FURNITURE:
        furniture.append({"name": name, "transform": {"position": v(*pos)},
                          "components": [{"type": "BoxCollider", "size": v(*size), "navArea": "Obstacle"}]})
    for obj in furniture:
        if obj["name"] in FURNITURE:
            furniture_look(obj)
    fittings = [{"name": room, "children": room_fittings(room)} for room in rooms]
    fittings.append({"name": "Windows", "children": [
        {"name": f"{room}Window{i}", "children": [
            mesh_part("Frame", f"Window{i}_Frame", "White_Gloss"),
            mesh_part("Glass", f"Window{i}_Glass", "Window_Night", shadows=False),
            mesh_part("Curtains", f"Window{i}_Curtains", "Fabric_Curtain")]}
        for i, (room, *_rest) in enumerate(WINDOWS)]})
    fittings.append({"name": "Pictures", "children": [
        {"name": f"Picture{i}", "children": [
            mesh_part("Frame", f"Picture{i}_Frame", "Wood_Dark", shadows=False),
            mesh_part("Canvas", f"Picture{i}_Canvas", colour, shadows=False)]}
        for i, (*_rest, colour) in enumerate(PICTURES)]})
    fittings.append({"name": "Rugs", "children": [
        {"name": name, "transform": {"position": v(x, 0.006, z)},
         "components": [{"type": "MeshRenderer", "shape": "Box", "size": v(w, 0.012, d), "material": material,
                         "castShadows": False}]} for name, x, z, w, d, material in RUGS]})
    house["children"].append({"name": "Fittings", "children": fittings})
    # The finishes cover both faces of every inner wall, so those walls need no look of
    # their own (one layer of wall fewer to draw); the outer walls are seen from outside.
    for wall in _find(house["children"], "Walls")["children"]:
        if not wall["name"].startswith(OUTER_WALLS):
            wall["components"] = [c for c in wall["components"] if c["type"] != "MeshRenderer"]
    lights_group = _find(house["children"], "Lights")
    lights_group["children"] = lights(rooms)
