#!/usr/bin/python3
# Runs every test program of build/ once as one process, all its cases in
# it, as a developer runs ./datamng_tests: ctest gives each case a process
# of its own, so a case that depends on what an earlier case of the same
# program left behind (a log file still open, a changed folder) passes there
# and fails here. The programs and their working folders come from ctest's
# own list; a program with a RUN_SERIAL case runs alone after the others.
# Usage: scripts/test-whole.py [-j N] [BUILD_DIR]. Exit 1 when a program
# fails, each named with the end of its output.
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import time


def programs(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    found = {}
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        if len(command) < 2 or not command[1].startswith("--gtest_filter="):
            continue  # not a GoogleTest case
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        entry = found.setdefault(command[0], {"cwd": properties.get("WORKING_DIRECTORY", build), "serial": False})
        entry["serial"] = entry["serial"] or bool(properties.get("RUN_SERIAL"))
    return found


# A program that hangs (a modal box nobody answers) fails here instead of
# holding the whole run.
PROGRAM_TIMEOUT_S = 1800


def run(program, cwd):
    start = time.monotonic()
    try:
        done = subprocess.run([program], cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, timeout=PROGRAM_TIMEOUT_S)
    except subprocess.TimeoutExpired as hung:
        output = (hung.stdout or b"").decode("utf-8", "replace")
        return program, -1, output + f"\nstopped after {PROGRAM_TIMEOUT_S} s", time.monotonic() - start
    return program, done.returncode, done.stdout.decode("utf-8", "replace"), time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description="Runs every test program of the build once as one process.")
    parser.add_argument("-j", type=int, default=os.cpu_count(), help="programs at a time")
    parser.add_argument("build", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = parser.parse_args()
    found = programs(args.build)
    parallel = sorted(p for p, e in found.items() if not e["serial"])
    serial = sorted(p for p, e in found.items() if e["serial"])
    start = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        results += pool.map(lambda p: run(p, found[p]["cwd"]), parallel)
    results += [run(p, found[p]["cwd"]) for p in serial]
    failed = [r for r in results if r[1] != 0]
    for program, code, output, _ in failed:
        print(f"FAILED {os.path.basename(program)} (exit {code}), run whole:")
        print("\n".join(output.splitlines()[-40:]))
    slowest = max(results, key=lambda r: r[3]) if results else None
    print(f"{len(results) - len(failed)} of {len(results)} test programs pass run whole "
          f"in {time.monotonic() - start:.0f} s"
          + (f" (slowest {os.path.basename(slowest[0])}, {slowest[3]:.0f} s)" if slowest else ""))
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())
