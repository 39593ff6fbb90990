"""The end of the house quest: Father's padlock keys and the two padlocks on the main door.

The main door is held by its own lock (the main-gate key) and by two padlocks on its
inside face, at the latch edge. Father carries the padlock keys: once the pills are in
his drink he dozes off and his key ring drops onto his side table. The ring opens both
padlocks and stays in the pocket; each padlock falls to the floor as it opens.

The ring comes last of the quest items on purpose, so it is normally the held item when
the player reaches the door. If he picks up the main-gate key after it, the side table
hands him the ring again (see house.py), as it does the pills before.
"""

PADLOCK_KEYS_ID = 5  # the item id of Father's key ring
PADLOCK_KEYS_NAME = "padlockkeys"
FATHER_KEYS = "FatherKeys"  # beside the drink in House/Furniture


def _v(x, y, z):
    return [round(x, 3), round(y, 3), round(z, 3)]


def father_keys():
    """The key ring, inactive until the drink's clip switches it on. Its collider stays
    clear of the drink's, so that each can be aimed at on its own."""
    return {"name": FATHER_KEYS, "tag": "Interact", "active": False,
            "transform": {"position": _v(12.93, 0.625, 1.12)},
            "components": [{"type": "MeshRenderer", "shape": "Box", "size": _v(0.1, 0.025, 0.06), "color": "#b87333"},
                           {"type": "Rigidbody", "isKinematic": True},
                           {"type": "BoxCollider", "size": _v(0.12, 0.06, 0.12)},
                           {"type": "Item", "itemID": PADLOCK_KEYS_ID, "itemName": PADLOCK_KEYS_NAME,
                            "pickupSound": "chime"}]}


def drink_clip():
    """Father's drink: when the pills go in (its lock's unlock clip), his keys drop."""
    return {"type": "Animation", "clips": [{"name": "Drugged", "inline": {"length": 0.6, "events": [
        {"time": 0.5, "method": "SetActive", "target": f"../{FATHER_KEYS}", "arg": True}]}}]}


def padlocks(door_path, layer, face_x, latch_z):
    """Two padlocks in front of a door's inside face (local x face_x, at latch_z along the
    leaf), as children of the door's fixed object: they never swing with the leaf, since
    they have fallen before it can open."""
    def padlock(name, y, z):
        return {"name": name, "tag": "Interact", "layer": layer,
                "transform": {"position": _v(face_x - 0.035, y, z)},
                "components": [{"type": "MeshRenderer", "shape": "Box", "size": _v(0.04, 0.09, 0.07),
                                "color": "#8c8f94"},
                               {"type": "Rigidbody", "isKinematic": True, "mass": 0.5},
                               {"type": "BoxCollider", "size": _v(0.05, 0.12, 0.1)},
                               {"type": "Lock", "door": door_path, "needItem": PADLOCK_KEYS_ID,
                                "removeAfterOpen": False, "playItemAnim": True, "itemAnimation": "TurnKey",
                                "unlockSound": "chime"}],
                "children": [{"name": "Shackle", "transform": {"position": _v(0, 0.065, 0)},
                              "components": [{"type": "MeshRenderer", "shape": "Box", "size": _v(0.02, 0.05, 0.05),
                                              "color": "#b0b4b8"}]}]}
    # Side by side along the leaf too, so that the upper one falls clear of the lower.
    return [padlock("PadlockHigh", 1.35, latch_z), padlock("PadlockLow", 1.0, latch_z - 0.16)]
