#!/usr/bin/python3
"""The suite's hot paths against the tools an engineer compares them with.

Runs interleaved rounds; each round runs the spectrum and derivative cases
of kvoservo_bench and curvcalc_bench once (one repetition each) and times
the same work in numpy (numpy.abs(numpy.fft.rfft(x)), numpy.diff, the
circle test vectorised) in a
fresh interpreter, then prints for every case the median over the rounds of
the round's ratio, ours over numpy's. numpy is timed twice: as installed,
and with glibc told to keep freed memory (MALLOC_MMAP_THRESHOLD_), so that
its time is the transform's and not the kernel's faulting in of the fresh
pages numpy allocates on every call (on a loaded machine that alone can cost
numpy ten times its transform). The second is the strict anchor.

Usage: /usr/bin/python3 bench/anchors.py [--build DIR] [--rounds N]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

NUMPY_TIMER = r"""
import json, sys, timeit
import numpy as np

def per_call(f):
    number = 1
    while True:
        t = timeit.timeit(f, number=number)
        if t >= 0.3:
            return t / number
        number *= 2

def signal(n):
    i = np.arange(n, dtype=np.float64)
    return np.sin(0.01 * i) + 0.3 * np.sin(1.3 * i)

def circle_error(x, y, w=np.radians(10.0), ref=50.0, plot=14.0, division=1e-6):
    # What grphConvertCircularError does to the points, vectorised: centre,
    # mean radius, radius and angle of every point, the spread outside the
    # axis zones and within each run of one zone, the largest deviation and
    # the magnified plot (the run-in trim touches a handful of points).
    xc = x - (x.max() + x.min()) / 2
    yc = y - (y.max() + y.min()) / 2
    k = ((yc.max() - yc.min()) / 2 + (xc.max() - xc.min()) / 2) / 2
    xc -= (xc.max() + xc.min()) / 2
    yc -= (yc.max() + yc.min()) / 2
    r = np.hypot(xc, yc)
    phi = np.arctan2(yc, xc)
    zone = np.zeros(r.size, dtype=np.int8)
    zone[np.abs(phi) <= w] = 1
    zone[np.abs(phi - np.pi / 2) <= w] = 2
    zone[np.abs(phi) >= np.pi - w] = 3
    zone[np.abs(phi + np.pi / 2) <= w] = 4
    outside = r[zone == 0]
    roundness = (outside.max() - outside.min()) * 1000
    starts = np.flatnonzero(np.diff(zone, prepend=-1))
    spread = np.maximum.reduceat(r, starts) - np.minimum.reduceat(r, starts)
    zone_spread = spread[zone[starts] != 0].max() * 1000
    deviation = np.abs(r - k).max()
    p = (3.0 / plot) * (ref / 1000.0) / (3.0 * division)
    scale = (ref + p * (r - ref)) / r * (plot / ref)
    return xc * scale, yc * scale, roundness, zone_spread, deviation

x16, x20, prime = signal(1 << 16), signal(1 << 20), signal(1000003)
t = 2 * np.pi * 1.05 * np.arange(1000000) / 1000000
cx, cy = 50.002 * np.cos(t) + 0.001 * np.cos(4 * t), 50.0 * np.sin(t)
walk = np.cumsum(np.random.default_rng(3).standard_normal(1000000))
json.dump({
    "rfft_65536": per_call(lambda: np.abs(np.fft.rfft(x16))),
    "rfft_1048576": per_call(lambda: np.abs(np.fft.rfft(x20))),
    "rfft_1000003": per_call(lambda: np.abs(np.fft.rfft(prime))),
    "diff": per_call(lambda: np.diff(walk)),
    "diff2": per_call(lambda: np.diff(walk, 2)),
    "circle": per_call(lambda: circle_error(cx, cy)),
}, sys.stdout)
"""

# (label, bench program, case, numpy key)
ANCHORED = [
    ("fft_win_offset 2^16, mode 0 / numpy abs(rfft)", "kvoservo_bench", "BM_FftWinOffset/65536/0", "rfft_65536"),
    ("fft_win_offset 2^20, mode 0 / numpy abs(rfft)", "kvoservo_bench", "BM_FftWinOffset/1048576/0", "rfft_1048576"),
    ("fft_win_offset 2^16, Hann, mean / numpy abs(rfft)", "kvoservo_bench", "BM_FftWinOffset/65536/12", "rfft_65536"),
    ("fft_win_offset 2^20, Hann, mean / numpy abs(rfft)", "kvoservo_bench", "BM_FftWinOffset/1048576/12", "rfft_1048576"),
    ("velocity, 10^6 points / numpy.diff", "curvcalc_bench", "BM_Velocity", "diff"),
    ("acceleration, 10^6 points / numpy.diff", "curvcalc_bench", "BM_Acceleration", "diff"),
    ("acceleration from velocities, deg / numpy.diff", "curvcalc_bench", "BM_AccelerationFromVelForDeg", "diff"),
    ("acceleration from velocities, rpm / numpy.diff", "curvcalc_bench", "BM_AccelerationFromVelForRpm", "diff"),
    ("acceleration from positions / numpy.diff(x, 2)", "curvcalc_bench", "BM_AccelerationFromDist", "diff2"),
    ("circle error, 10^6 points / numpy equivalent", "curvcalc_bench", "BM_CircularError", "circle"),
]

# (label, program, case, baseline case): ours against ours, same round.
OWN = [
    ("fft_win_offset 10,000 / 16,384, mode 0", "kvoservo_bench", "BM_FftWinOffset/10000/0", "BM_FftWinOffset/16384/0"),
    ("fft_win_offset 1,000,003 / 2^20, mode 0", "kvoservo_bench", "BM_FftWinOffset/1000003/0",
     "BM_FftWinOffset/1048576/0"),
]

FILTERS = {
    "kvoservo_bench": "^BM_FftWinOffset/(65536|1048576|10000|16384|1000003)/",
    "curvcalc_bench": "^BM_(Velocity|Acceleration|AccelerationFromDist|AccelerationFromVelForDeg|AccelerationFromVelForRpm|CircularError)$",
}

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def run_bench(build, program):
    path = os.path.join(build, "bench", program)
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.json")
        subprocess.run([path, "--benchmark_filter=" + FILTERS[program], "--benchmark_repetitions=1",
                        "--benchmark_min_time=0.3", "--benchmark_out_format=json", "--benchmark_out=" + report],
                       check=True, capture_output=True, text=True)
        with open(report, encoding="utf-8") as f:
            results = json.load(f)
    times = {}
    for b in results["benchmarks"]:
        if b.get("run_type") == "iteration":
            times[b["run_name"]] = b["real_time"] * SECONDS[b["time_unit"]]
    return times


def run_numpy(keep_memory):
    env = dict(os.environ)
    if keep_memory:
        env["MALLOC_MMAP_THRESHOLD_"] = str(1 << 30)
        env["MALLOC_TRIM_THRESHOLD_"] = str(1 << 30)
    out = subprocess.run(["/usr/bin/python3", "-c", NUMPY_TIMER], check=True, capture_output=True, text=True,
                         env=env).stdout
    return json.loads(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    if args.rounds < 5:
        parser.error("at least 5 rounds")

    anchored = {a[0]: ([], []) for a in ANCHORED}
    own = {o[0]: [] for o in OWN}
    numpy_prime = ([], [])
    for r in range(args.rounds):
        # The order within a round turns, so no side always runs first.
        steps = ["kvoservo_bench", "curvcalc_bench", "numpy kept", "numpy"]
        steps = steps[r % 4:] + steps[:r % 4]
        ours, strict, installed = {}, {}, {}
        for step in steps:
            if step == "numpy kept":
                strict = run_numpy(True)
            elif step == "numpy":
                installed = run_numpy(False)
            else:
                ours.update(run_bench(args.build, step))
        for label, _, case, key in ANCHORED:
            anchored[label][0].append(ours[case] / strict[key])
            anchored[label][1].append(ours[case] / installed[key])
        for label, _, case, base in OWN:
            own[label].append(ours[case] / ours[base])
        numpy_prime[0].append(strict["rfft_1000003"] / strict["rfft_1048576"])
        numpy_prime[1].append(installed["rfft_1000003"] / installed["rfft_1048576"])
        print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)

    print(f"median over {args.rounds} interleaved rounds of our time over the anchor's")
    print(f"  {'case':<52} {'numpy, memory kept':>19} {'numpy as installed':>19}")
    for label, _, _, _ in ANCHORED:
        strict, installed = anchored[label]
        print(f"  {label:<52} {statistics.median(strict):19.2f} {statistics.median(installed):19.2f}")
    for label, _, _, _ in OWN:
        print(f"  {label:<52} {statistics.median(own[label]):19.2f}")
    print(f"  {'numpy abs(rfft) 1,000,003 / 2^20, for comparison':<52} {statistics.median(numpy_prime[0]):19.2f}"
          f" {statistics.median(numpy_prime[1]):19.2f}")


if __name__ == "__main__":
    main()
