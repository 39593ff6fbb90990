#!/usr/bin/env python3
"""The data directory through the executable: --fresh keeps what the game did not write,
a second game on a directory another one holds is refused in one line, and checking the
assets neither needs the directory nor touches it.

    tests/store/data_dir_checks.py build/app/hushhouse
"""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile


def tree(root):
    out = {}
    for base, dirs, files in os.walk(root):
        for d in dirs:
            out[os.path.relpath(os.path.join(base, d), root) + "/"] = b""
        for f in files:
            with open(os.path.join(base, f), "rb") as h:
                out[os.path.relpath(os.path.join(base, f), root)] = h.read()
    return out


SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios", "duration_only.json")


def run(game, data, *extra):
    """A short headless game on the data directory."""
    return subprocess.run([game, "sim", "Sandbox", "--script", SCRIPT, "--quiet", "--data-dir", data, *extra],
                          capture_output=True, text=True)


def main():
    game = sys.argv[1]
    work = tempfile.mkdtemp(prefix="hh-data-dir-")
    failures = []
    try:
        data = os.path.join(work, "data")
        os.makedirs(os.path.join(data, "photos"))
        with open(os.path.join(data, "notes.txt"), "w") as f:
            f.write("my notes")
        with open(os.path.join(data, "photos", "cat.jpg"), "wb") as f:
            f.write(b"jpeg")
        foreign = tree(data)

        first = run(game, data)
        if first.returncode != 0:
            failures.append(f"a first run failed ({first.returncode}): {first.stderr}")
        fresh = run(game, data, "--fresh")
        if fresh.returncode != 0:
            failures.append(f"--fresh failed ({fresh.returncode}): {fresh.stderr}")
        after = tree(data)
        for name, content in foreign.items():
            if after.get(name) != content:
                failures.append(f"--fresh removed or changed {name}")

        with open(os.path.join(data, "hushhouse.lock"), "a+") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            second = run(game, data)
            check = subprocess.run([game, "check", "--quiet", "--data-dir", data], capture_output=True, text=True)
        if check.returncode != 0:
            failures.append(f"check refused a data directory a game holds ({check.returncode}): {check.stderr}")
        lines = second.stderr.strip().splitlines()
        if second.returncode == 0:
            failures.append("a second game on a held data directory was not refused")
        if len(lines) != 1 or "in use by another running game" not in lines[0]:
            failures.append(f"the refusal is not one line naming the cause: {second.stderr!r}")
        if tree(data) != after:
            failures.append("the refused game or the check changed the data directory")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print(f)
    print(f"data directory checks: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
