#!/usr/bin/env python3
"""Crash trials of the store: a writer (crash_writer) is killed with SIGKILL at random
moments, and after each kill the file must pass SQLite's integrity check and hold every
write the writer reported as returned. Trials continue on the same store, so each start
also recovers from the previous kill.

    tests/store/crash_trials.py build/tests/hh_store_crash_writer --trials 300

Exit status 0 when every trial holds; otherwise each failure is printed.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def acknowledged(report_file, first):
    """The indices the writer reported, checked to run on from first without a gap."""
    with open(report_file, "rb") as f:
        text = f.read().decode()
    lines = text.split("\n")
    if not text.endswith("\n"):
        lines = lines[:-1]  # a report cut by the kill: its write returned, the count allows for it
    got = [int(line) for line in lines if line]
    if got != list(range(first, first + len(got))):
        raise ValueError(f"reports out of order: {got[:5]} ...")
    return first + len(got)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("writer", help="path of the crash_writer executable")
    parser.add_argument("--trials", type=int, default=300)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--max-delay", type=float, default=0.15, help="latest kill after the start, seconds")
    parser.add_argument("--keep", action="store_true", help="keep the data directory")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="hh-crash-trials-")
    data = os.path.join(work, "data")
    report = os.path.join(work, "report")
    count = 0
    failures = 0
    try:
        for trial in range(args.trials):
            with open(report, "wb") as out:
                writer = subprocess.Popen([args.writer, "write", data, str(count)], stdout=out)
                time.sleep(rng.uniform(0, args.max_delay))
                writer.send_signal(signal.SIGKILL)
                status = writer.wait()
            if status != -signal.SIGKILL:
                print(f"trial {trial}: the writer ended by itself with status {status}")
                failures += 1
                break
            try:
                count = acknowledged(report, count)
            except ValueError as e:
                print(f"trial {trial}: {e}")
                failures += 1
                break
            check = subprocess.run([args.writer, "check", data, str(count)], capture_output=True, text=True)
            if check.returncode != 0:
                print(f"trial {trial}: after {count} acknowledged entries: {check.stdout.strip()}{check.stderr.strip()}")
                failures += 1
    finally:
        if args.keep or failures:
            print(f"data directory kept: {data}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"crash trials: {args.trials} trials, {count} acknowledged entries, {failures} failures (seed {seed})")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
