#!/usr/bin/env python3
"""Takes the screenshots of docs/look.md: the house from eight fixed places (every room,
the hiding places, Mother in a doorway). For each place it writes a copy of the house
scene with the player (and Mother) moved into a temporary assets directory, runs the
game under Xvfb for a number of frames and keeps a 640x360 copy of the window.

    python3 tools/look_shots.py --binary build/app/hushhouse --out docs/look/after

--assets takes another assets directory (an older copy, for the pictures before a
change). Prints the wall-clock seconds of each run, the time for a fixed number of frames.
"""
import argparse
import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

# name -> (player x, z, yaw, camera pitch), optional Mother (x, z, yaw). With Mother in
# the picture the run is short, before her rounds take her out of the doorway.
VIEWS = {
    "1_kitchen": ((6.3, 5.3, 235, 12), None),
    "2_living": ((13.4, 5.4, 240, 12), None),
    "3_hall": ((15.6, 4.6, 130, 10), None),
    "4_laundry": ((4.4, 8.7, 315, 10), None),
    "5_storeroom": ((8.5, 8.6, 325, 12), None),
    "6_bedroom1_bed": ((13.2, 8.7, 320, 15), None),
    "7_bedroom2_chest": ((19.3, 8.7, 320, 15), None),
    "8_mother_doorway": ((10.4, 3.0, 0, 0), (10.5, 6.0, 90)),
}


def move(doc, name, x, z, yaw):
    for o in doc["objects"]:
        if o.get("name") == name:
            o["transform"]["position"] = [x, 0.9, z]
            o["transform"]["rotation"] = [0, yaw, 0]
            return o
    raise KeyError(name)


def view_scene(base, player, mother):
    doc = copy.deepcopy(base)
    x, z, yaw, pitch = player
    p = move(doc, "Player", x, z, yaw)
    p["children"][0]["transform"]["rotation"] = [pitch, 0, 0]
    spawns = next(o for o in doc["objects"] if o.get("name") == "SpawnPoints")["children"]
    spawns[0]["transform"].update({"position": [x, 0.9, z], "rotation": [0, yaw, 0]})
    if mother:
        mx, mz, myaw = mother
        move(doc, "Mother", mx, mz, myaw)
        spawns[1]["transform"].update({"position": [mx, 0.9, mz], "rotation": [0, myaw, 0]})
        # She stands still for the picture.
        for c in next(o for o in doc["objects"] if o.get("name") == "Mother")["components"]:
            if c["type"] == "NavMeshAgent":
                c["speed"] = 0
    return doc


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(root, "build", "app", "hushhouse"))
    ap.add_argument("--assets", default=os.path.join(root, "assets"))
    ap.add_argument("--out", required=True)
    ap.add_argument("--frames", type=int, default=60)
    ap.add_argument("--only", nargs="*")
    args = ap.parse_args()
    with open(os.path.join(args.assets, "scenes", "DemonRealm.json")) as f:
        base = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="look_")
    try:
        # A copy, not links: the game refuses asset paths that lead out of its directory.
        shutil.copytree(args.assets, tmp, dirs_exist_ok=True)
        for name, (player, mother) in VIEWS.items():
            if args.only and name not in args.only:
                continue
            with open(os.path.join(tmp, "scenes", "DemonRealm.json"), "w") as f:
                json.dump(view_scene(base, player, mother), f)
            full = os.path.join(tmp, name + ".png")
            frames = min(args.frames, 8) if mother else args.frames
            start = time.monotonic()
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", args.binary, "--assets", tmp,
                            "--scene", "DemonRealm", "--quiet", "--screenshot", full,
                            "--frames", str(frames)],
                           check=True)
            seconds = time.monotonic() - start
            subprocess.run(["convert", full, "-resize", "640x360", "-strip", "-colors", "256",
                            "PNG8:" + os.path.join(args.out, name + ".png")],
                           check=True)
            print(f"{name}: {seconds:.2f} s for {frames} frames", file=sys.stderr)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
