"""The house's sound that belongs to no one: the quiet room tone under everything."""


def room_tone():
    # Mains hum and air, looped softly everywhere: silence between Mother's steps
    # should sound like an empty house, not like a paused game.
    return {"name": "RoomTone", "components": [
        {"type": "AudioSource", "clip": "room_tone", "loop": True, "volume": 0.2, "playOnAwake": True}]}
