"""Hiding places where the danger is.

Mother's home point is in the kitchen and one of her rounds ends in the storeroom, where
the storeroom key and the pills lie; the house's first hiding places are all in the
bedrooms, too far to reach when she turns up. So the kitchen gets a pantry by the
counter, the storeroom a cupboard, the hall a coat closet: each an open-fronted cabinet
with a hiding volume inside, built like the wardrobe in the first bedroom.

None of it moves a quest candidate, a door or a waypoint.
"""

WOOD = "#7a4e2d"
SIDE = 0.08  # the thickness of a cabinet's sides and top
HEIGHT = 2.2


def _v(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


def _box(name, centre, size):
    return {"name": name, "transform": {"position": _v(*centre)},
            "components": [{"type": "MeshRenderer", "shape": "Box", "size": _v(*size), "color": WOOD},
                           {"type": "BoxCollider", "size": _v(*size), "navArea": "Obstacle"}]}


# name, the cabinet's inside (x0, z0, x1, z1), the sides to build (the others are house walls
# or the open front), where Mother stands to check it and which way she faces.
CABINETS = [
    ("KitchenPantry", (0.075, 5.14, 0.9, 5.925), ("z-",), (1.9, 5.5), 270),
    ("StoreroomCupboard", (8.12, 10.3, 8.925, 11.7), ("z-", "z+"), (7.0, 11.0), 90),
    ("HallCloset", (14.075, 5.15, 15.4, 5.925), ("x+",), (14.75, 4.2), 0),
]


def _cabinet(name, inside, sides):
    x0, z0, x1, z1 = inside
    parts = [_box(f"{name}Top", ((x0 + x1) / 2, HEIGHT + SIDE / 2, (z0 + z1) / 2), (x1 - x0, SIDE, z1 - z0))]
    for s in sides:
        if s == "z-":
            parts.append(_box(f"{name}Side", ((x0 + x1) / 2, HEIGHT / 2, z0 - SIDE / 2), (x1 - x0, HEIGHT, SIDE)))
        elif s == "z+":
            parts.append(_box(f"{name}SideFar", ((x0 + x1) / 2, HEIGHT / 2, z1 + SIDE / 2), (x1 - x0, HEIGHT, SIDE)))
        elif s == "x+":
            parts.append(_box(f"{name}Side", (x1 + SIDE / 2, HEIGHT / 2, (z0 + z1) / 2), (SIDE, HEIGHT, z1 - z0)))
        elif s == "x-":
            parts.append(_box(f"{name}Side", (x0 - SIDE / 2, HEIGHT / 2, (z0 + z1) / 2), (SIDE, HEIGHT, z1 - z0)))
    return parts


def furniture():
    """The cabinets' sides and tops, for House/Furniture."""
    parts = []
    for name, inside, sides, _, _ in CABINETS:
        parts += _cabinet(name, inside, sides)
    return parts


def hide_places(place):
    """The hiding volumes, made by house.py's place(name, kind, centre, size, stand, face)."""
    out = []
    for name, (x0, z0, x1, z1), _, stand, face in CABINETS:
        margin = 0.05
        centre = ((x0 + x1) / 2, 1.0, (z0 + z1) / 2)
        size = (x1 - x0 - 2 * margin, 2.0, z1 - z0 - 2 * margin)
        out.append(place(name, "chest", centre, size, stand, face))
    return out
