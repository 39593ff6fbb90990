"""The house's sound that belongs to no one: the quiet room tone under everything."""


def room_tone():
    # Mains hum and air, looped softly everywhere: silence between Mother's steps
    # should sound like an empty house, not like a paused game.
    return {"name": "RoomTone", "components": [
        {"type": "AudioSource", "clip": "room_tone", "loop": True, "volume": 0.2, "playOnAwake": True}]}


def cellar_tone(floor_y):
    """The basement's own tone: the boiler's hum and the damp rumble of the cellar, placed
    down there (the house's tone plays everywhere already). Spatial and short-ranged, so
    that upstairs it is at most a faint hum through the floor."""
    def source(name, x, z):
        return {"name": name, "transform": {"position": [x, floor_y + 1.2, z]}, "components": [
            {"type": "AudioSource", "clip": "cellar_tone", "loop": True, "volume": 0.25, "playOnAwake": True,
             "spatialBlend": 1, "minDistance": 2.5, "maxDistance": 8}]}
    return {"name": "CellarTone", "children": [source("Cellar", 1.0, 2.5), source("BoilerRoom", 3.5, 11.5)]}
