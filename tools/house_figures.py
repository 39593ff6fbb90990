"""The household's figures in the house scene: how their animators and step sounds are
set up on Mother and Father, and the armchair Father sits in. Called from house.py.
The figures themselves and their clips come from tools/figures.py."""

# Steps are heard by where they are: full within a couple of metres, fading as
# distance grows, gone on the far side of the house.
STEP_SOURCE = {"type": "AudioSource", "spatialBlend": 1, "minDistance": 2, "maxDistance": 22}
STEPS = ["footstep", "footstep", "footstep"]


def mother_animator():
    # Her look-at turns the figure's head toward the player.
    return {"type": "Animator", "controller": "mother", "headBone": "Mother/Figure/Hips/Torso/Head"}


def mother_step_source():
    return dict(STEP_SOURCE)


def father_components():
    return [{"type": "Animator", "controller": "father"}, dict(STEP_SOURCE),
            {"type": "Footsteps", "footSteps": STEPS, "fullVolumeSpeed": 3.5}]


def armchair(at, facing_z):
    """Father's seat: where he sits until the chase starts; only seen, never in the way."""
    x, z = at
    back = 0.32 * facing_z

    def part(name, pos, size):
        return {"name": name, "transform": {"position": [round(p, 3) for p in pos]},
                "components": [{"type": "MeshRenderer", "shape": "Box", "size": list(size), "material": "Fabric_Blue"}]}
    return {"name": "Armchair", "transform": {"position": [x, 0, z]}, "children": [
        part("Seat", (0, 0.22, -back * 0.3), (0.8, 0.44, 0.7)),
        part("Back", (0, 0.55, -back), (0.8, 1.1, 0.16)),
        part("ArmL", (-0.42, 0.36, -back * 0.3), (0.14, 0.72, 0.7)),
        part("ArmR", (0.42, 0.36, -back * 0.3), (0.14, 0.72, 0.7))]}
