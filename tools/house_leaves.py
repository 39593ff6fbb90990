"""The doors and lids of the hiding places that have them (called from house.py and
house_household.py): the wardrobe in the first bedroom, the pantry, the storeroom's
cupboard and the hall's closet get door leaves on their open fronts, the chests their
lids. Each leaf is its own mesh (tools/models.py) on an object whose origin is the
hinge, under a "Leaves" object in its hiding place that swings them (HidePlaceLeaves).

Looks only: no leaf has a collider, and the hiding volumes stay as they were.
"""
import house_art
import house_fair

LEAF_T = 0.025      # a door leaf's thickness, standing proud of the cabinet's front
GAP = 0.006         # between two leaves and at the sides
FREE_SWING = 100    # degrees a door opens into the room...
WALL_SWING = 88     # ...or until it lies along the wall its hinge is against
LID_SWING = 95      # a lid opens just past upright, short of the wall behind it;
WALL_LID_SWING = 88  # short of upright where the chest's back is against the wall
REACH = 1.5         # how far in front of a hiding volume the player counts as stepping in,
BESIDE = 0.4        # and to its sides: short of the rooms behind the walls beside it
CREAK = "hinge_creak"

# Fronts with doors: (hiding place, axis of the front's normal, its sign, where the front
# plane lies on that axis, the span across it, the height, the ends of the span (0, 1)
# that meet a wall). The wardrobe is house.py's Wardrobe* boxes: open to -x at x = 13.55,
# from the outer faces of its sides to its top.
WARDROBE = ("InWardrobe", "x", -1, 13.55, (8.26, 9.74), (0.02, 2.2), ())

# Chests: (hiding place, the chest's object). A chest faces -z; its lid hinges at the back.
CHESTS = [("InChest", "House/Furniture/Chest"), ("CellarChest", "Basement/Rooms/Chest")]
AGAINST_WALL = {"CellarChest"}
# The cellar's chest is drawn as the house's chest model, by these meshes.
CELLAR_CHEST = [("Wood", "Wood_Dark"), ("Bands", "Metal")]


def _v(*p):
    return [round(c, 4) for c in p]


def cabinet_fronts():
    """The pantry, cupboard and closet of house_fair: their front is where Mother looks in;
    it runs from side board to side board, or to the wall where there is none."""
    out = []
    for name, (x0, z0, x1, z1), sides, _stand, face in house_fair.CABINETS:
        axis, sign = {270: ("x", 1), 90: ("x", -1), 0: ("z", -1), 180: ("z", 1)}[face]
        lo, hi = (z0, z1) if axis == "x" else (x0, x1)
        plane = (x1 if sign > 0 else x0) if axis == "x" else (z1 if sign > 0 else z0)
        across = "z" if axis == "x" else "x"
        walls = []
        if f"{across}-" in sides:
            lo -= house_fair.SIDE
        else:
            walls.append(0)
        if f"{across}+" in sides:
            hi += house_fair.SIDE
        else:
            walls.append(1)
        out.append((name, axis, sign, plane, (lo, hi), (0.02, house_fair.HEIGHT - 0.02), tuple(walls)))
    return out


def fronts():
    return [WARDROBE] + cabinet_fronts()


def _unit(axis, sign=1):
    return (sign, 0, 0) if axis == "x" else (0, 0, sign)


def door_leaves(front):
    """The leaves of a front: [(mesh name, hinge in world, along, out, width, y0, y1, open angles)].
    A leaf runs from its hinge along `along` and stands out of the front toward `out`."""
    name, axis, sign, plane, (lo, hi), (y0, y1), walls = front
    across = "z" if axis == "x" else "x"
    out = _unit(axis, sign)
    span = hi - lo
    ends = [0, 1] if span >= 1.0 else [walls[0] if walls else 0]
    width = span / len(ends) - GAP * 1.5
    leaves = []
    for i, end in enumerate(ends):
        along = _unit(across, 1 if end == 0 else -1)
        s = lo + GAP if end == 0 else hi - GAP
        hinge = [0.0, 0.0, 0.0]
        hinge[0 if axis == "x" else 2] = plane + sign * LEAF_T
        hinge[2 if axis == "x" else 0] = s
        # A turn about y by +90 takes (x, z) to (z, -x): open toward `out`.
        turned = (along[2], 0, -along[0])
        swing = (WALL_SWING if end in walls else FREE_SWING) * (1 if turned == out else -1)
        leaves.append((f"{name}_Leaf{i}", tuple(hinge), along, out, width, y0, y1, (0, swing, 0)))
    return leaves


def find(objects, path):
    head, _, rest = path.partition("/")
    for o in objects:
        if o.get("name") == head:
            return find(o.get("children", []), rest) if rest else o
    return None


def box_of(obj):
    size = next(c for c in obj["components"] if c["type"] == "BoxCollider")["size"]
    return obj["transform"]["position"], size


def chest_lids(doc):
    """The lids of the chests in a scene: [(hiding place, mesh prefix, hinge in world, chest size)]."""
    out = []
    for place, path in CHESTS:
        chest = find(doc["objects"], path)
        if chest is None or find(doc["objects"], f"HidePlaces/{place}") is None:
            continue
        (x, y, z), (w, h, d) = box_of(chest)
        out.append((place, f"{place}_Lid", (x, y + h / 2, z + d / 2), (w, h, d)))
    return out


def _leaves_object(place_obj, hinges, out, creak_volume):
    """The Leaves object of a hiding place: its hinges, the component and the creak's source."""
    (px, py, pz), size = box_of(place_obj)
    name = place_obj["name"]
    children = []
    for hinge_name, (hx, hy, hz), parts, _angle in hinges:
        children.append({"name": hinge_name, "transform": {"position": _v(hx - px, hy - py, hz - pz)},
                         "children": [house_art.mesh_part(f"Look{part}", mesh, material)
                                      for part, mesh, material in parts]})
    reach = [abs(c) * REACH + (1 - abs(c)) * 2 * BESIDE for c in out]
    near_centre = [c * REACH / 2 for c in out]  # the volume, stretched forward by REACH
    return {"name": "Leaves", "children": children, "components": [
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1.5, "maxDistance": 15},
        {"type": "HidePlaceLeaves", "hidePlace": f"HidePlaces/{name}",
         "leaves": [f"HidePlaces/{name}/Leaves/{h[0]}" for h in hinges],
         "openAngles": [_v(*h[3]) for h in hinges],
         "nearCentre": _v(*near_centre), "nearSize": _v(size[0] + reach[0], size[1] + 1.0, size[2] + reach[2]),
         "creak": CREAK, "creakVolume": creak_volume}]}


def add_leaves(doc):
    """Puts the leaves into the hiding places of a scene document (the house or its basement)."""
    places = find(doc["objects"], "HidePlaces")
    if places is None:
        return doc
    by_name = {p["name"]: p for p in places.get("children", [])}
    for front in fronts():
        place = by_name.get(front[0])
        if place is None:
            continue
        hinges = [(mesh.split("_")[-1], hinge,
                   [("Wood", mesh, "Furniture_Wood"), ("Handle", mesh + "Handle", "Metal")], angle)
                  for mesh, hinge, _along, _out, _w, _y0, _y1, angle in door_leaves(front)]
        place.setdefault("children", []).append(_leaves_object(place, hinges, _unit(front[1], front[2]), 0.8))
    for place_name, mesh, hinge, _size in chest_lids(doc):
        place = by_name[place_name]
        swing = WALL_LID_SWING if place_name in AGAINST_WALL else LID_SWING
        lid = ("Lid", hinge, [("Wood", mesh, "Wood_Dark"), ("Bands", mesh + "Bands", "Metal")], (swing, 0, 0))
        place.setdefault("children", []).append(_leaves_object(place, [lid], _unit("z", -1), 0.9))
    cellar_chest = find(doc["objects"], "Basement/Rooms/Chest")
    if cellar_chest is not None:
        cellar_chest["components"] = [c for c in cellar_chest["components"] if c["type"] != "MeshRenderer"]
        cellar_chest.setdefault("children", []).extend(
            house_art.mesh_part(f"Look{part}", f"CellarChest_{part}", material) for part, material in CELLAR_CHEST)
    return doc
