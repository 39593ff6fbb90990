#!/usr/bin/env python3
"""Takes the pictures of the hiding places' doors and lids for docs/look.md: the
wardrobe in the first bedroom and the chest in the player's room, shut with nobody near,
open as the player steps in, and shut around him once he hides. Runs the game under
Xvfb like tools/look_shots.py (whose scene copy it uses) and keeps 640x360 copies.

    python3 tools/leaves_shots.py --binary build/app/hushhouse --out docs/look/leaves
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import look_shots  # noqa: E402

# name -> (player x, z, yaw, camera pitch[, height of his origin]). Stepping in stands in
# front of the volume, hiding stands inside it.
VIEWS = {
    "wardrobe_shut": (11.3, 10.6, 122, 5),
    "wardrobe_open": (12.15, 9.95, 130, 5),
    "wardrobe_inside": (13.95, 9.0, 270, 5),
    "chest_shut": (15.6, 9.4, 20, 22),
    "chest_open": (16.6, 10.9, 10, 15),
    "chest_hidden": (17.0, 12.2, 0, 45),
    "cellar_shut": (-1.5, 1.2, 50, 15, -1.6),
    "cellar_open": (0.1, 2.6, 15, 20, -1.6),
}


def view_scene(base, view):
    """The house with the player at the view. The pitch goes on the eyes: the camera's own
    object is moved by its idle clip."""
    x, z, yaw, pitch, y = (tuple(view) + (0.9,))[:5]
    doc = look_shots.view_scene(base, (x, z, yaw, 0), None)
    player = next(o for o in doc["objects"] if o.get("name") == "Player")
    spawn = next(o for o in doc["objects"] if o.get("name") == "SpawnPoints")["children"][0]
    player["transform"]["position"][1] = spawn["transform"]["position"][1] = y
    eyes = next(c for c in player["children"][0]["children"] if c["name"] == "Eyes")
    eyes.setdefault("transform", {})["rotation"] = [pitch, 0, 0]
    return doc


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(root, "build", "app", "hushhouse"))
    ap.add_argument("--out", required=True)
    ap.add_argument("--frames", type=int, default=90)
    args = ap.parse_args()
    assets = os.path.join(root, "assets")
    with open(os.path.join(assets, "scenes", "DemonRealm.json")) as f:
        base = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="leaves_")
    try:
        shutil.copytree(assets, tmp, dirs_exist_ok=True)
        os.makedirs(os.path.join(tmp, "data"))
        for name, player in VIEWS.items():
            with open(os.path.join(tmp, "scenes", "DemonRealm.json"), "w") as f:
                json.dump(view_scene(base, player), f)
            full = os.path.join(tmp, name + ".png")
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", args.binary, "--assets", tmp,
                            "--scene", "DemonRealm", "--quiet", "--screenshot", full, "--frames", str(args.frames),
                            "--data-dir", os.path.join(tmp, "data"), "--fresh"],
                           check=True)
            subprocess.run(["convert", full, "-resize", "640x360", "-strip", "-colors", "256",
                            "PNG8:" + os.path.join(args.out, name + ".png")], check=True)
            print(name, file=sys.stderr)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
