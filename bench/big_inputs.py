#!/usr/bin/python3
"""Big inputs read in one pass: `curverender --ats` on a graph text of about
250 MB and `nctool columns` on a sampling file of 1 GiB, each run by two
builds (OLD_BIN and NEW_BIN, folders holding both programs). Prints, per
program and build, the wall time and the child's peak memory (ru_maxrss from
wait4) of a run that writes to /dev/null, and whether both builds wrote the
same bytes (a second run of each, its output hashed through a pipe). The inputs go to a
temporary folder that is removed afterwards.

    bench/big_inputs.py OLD_BIN NEW_BIN [--graph-mb 250] [--columns-mib 1024]
"""
import argparse
import hashlib
import os
import random
import shutil
import struct
import subprocess
import tempfile
import time


def graph_text(path, megabytes):
    rnd = random.Random(103)
    with open(path, "w", newline="") as f:
        f.write("[GraphInfo]\r\nType,3,(0:Time)\r\nTitle,Big run,(LabelName)\r\n[PlotStart]\r\n")
        i = 0
        while f.tell() < megabytes * 1_000_000:
            rows = []
            for _ in range(1000):
                t = i * 0.000111
                rows.append("%.6f,%.4f,%.6f,%.4f,%.6f,%.4f\r\n" % (
                    t, rnd.uniform(-500, 500), t, rnd.uniform(-50, 50), t, rnd.uniform(-5, 5)))
                i += 1
            f.write("".join(rows))
        f.write("[PlotEnd]\r\n[mm],(LabelName)\r\n")


def sampling_file(path, mebibytes):
    channels = 4
    header = bytearray(1250)
    struct.pack_into("<I", header, 68, 8)
    struct.pack_into("<H", header, 82, channels)
    for c in range(channels):
        struct.pack_into("<I", header, 100 + 4 * c, 0x1000 + c)
    record = 8 * channels
    records = (mebibytes * 1024 * 1024) // record
    rnd = random.Random(103)
    block = b"".join(struct.pack("<4q", *(rnd.randint(-10**12, 10**12) for _ in range(4))) for _ in range(65536))
    with open(path, "wb") as f:
        f.write(header)
        left = records
        while left > 0:
            n = min(left, 65536)
            f.write(block[: n * record])
            left -= n


def timed(argv, env=None):
    start = time.monotonic()
    with open(os.devnull, "wb") as sink:
        proc = subprocess.Popen(argv, stdout=sink, stderr=subprocess.DEVNULL, env=env)
        _, status, usage = os.wait4(proc.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def digest_of(argv, env=None):
    digest = hashlib.sha256()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    while True:
        chunk = proc.stdout.read(1 << 20)
        if not chunk:
            break
        digest.update(chunk)
    proc.wait()
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--graph-mb", type=int, default=250)
    parser.add_argument("--columns-mib", type=int, default=1024)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="kyr_big_inputs_")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    try:
        graph = os.path.join(folder, "big.ats")
        graph_text(graph, args.graph_mb)
        samples = os.path.join(folder, "big.bin")
        sampling_file(samples, args.columns_mib)
        cases = [("curverender --ats", "curverender", ["--ats", graph], os.path.getsize(graph)),
                 ("nctool columns", "nctool", ["columns", samples], os.path.getsize(samples))]
        for name, program, extra, size in cases:
            results, digests = {}, {}
            for build in ("old", "new"):
                argv = [os.path.join(getattr(args, build), program)] + extra
                results[build] = timed(argv, env)
                digests[build] = digest_of(argv, env)
                seconds, mib, code = results[build]
                print("%-18s %s  %6.0f MB input  %7.2f s  %7.1f MiB peak  exit %d" % (
                    name, build, size / 1e6, seconds, mib, code))
            same = digests["old"] == digests["new"]
            print("%-18s old/new time %.1f, memory %.1f, output %s" % (
                name, results["old"][0] / results["new"][0], results["old"][1] / results["new"][1],
                "identical" if same else "DIFFERS"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
