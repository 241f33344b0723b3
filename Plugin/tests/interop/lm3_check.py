"""Checks the lost-motion fit against numpy.

friction ROWS STEP d c e f: every STEP-th row of ROWS (time in s, speed,
third channel), rows h = 0..n-2 of [(v[h+1] - v[h]) / dt, sign(v[h]), 1,
v[h]] against the third channel y[0..n-2] by numpy.linalg.lstsq; the four
coefficients must agree within a relative 1e-9.

objective WINDOWS POINTS: WINDOWS holds the model constants d and e, then
four windows, each a line "sign reversal rows" and its rows [t, x1, x2,
x3, x4]; POINTS holds lines "a b c objective". The objective, the sum over
the windows of the root mean square of r = d x4 + e sign - L - x3 with
the lost motion L = -|c| before row m - 1, then |b| |x2| + |a| |x1| - |c|
until that reaches |c|, then |c|, must agree within a relative 1e-12."""
import sys

import numpy as np


def friction(args):
    rows = np.loadtxt(args[0])
    step = int(args[1])
    ours = np.array([float(x) for x in args[2:6]])
    t, v, y = rows[::step, 0], rows[::step, 1], rows[::step, 2]
    dt = t[1] - t[0]
    a = np.column_stack([(v[1:] - v[:-1]) / dt, np.sign(v[:-1]), np.ones(len(v) - 1), v[:-1]])
    want, *_ = np.linalg.lstsq(a, y[:-1], rcond=None)
    error = np.max(np.abs(ours - want) / np.abs(want))
    print(f"rows {len(v)}, lstsq {want}, ours {ours}, largest relative difference {error:.3g}")
    return 0 if error < 1e-9 else 1


def read_windows(path):
    with open(path) as f:
        lines = f.read().split("\n")
    d, e = (float(x) for x in lines[0].split())
    windows, at = [], 1
    for _ in range(4):
        sign, reversal, rows = lines[at].split()
        at += 1
        data = np.array([[float(x) for x in lines[at + r].split()] for r in range(int(rows))])
        at += int(rows)
        windows.append((float(sign), int(reversal), data))
    return d, e, windows


def objective(d, e, windows, a, b, c):
    a, b, c = abs(a), abs(b), abs(c)
    total = 0.0
    for sign, m, x in windows:
        i = np.arange(len(x))
        ramp = b * np.abs(x[:, 2]) + a * np.abs(x[:, 1]) - c
        # From row m - 1 on the ramp holds until it first reaches |c|.
        after = i >= m - 1
        reached = after & (ramp >= c)
        first = np.argmax(reached) if reached.any() else len(x)
        lost = np.where(i < m - 1, -c, np.where(i >= first, c, ramp))
        r = d * x[:, 4] + e * sign - lost - x[:, 3]
        total += np.sqrt(np.sum(r * r) / len(x))
    return total


def objectives(args):
    d, e, windows = read_windows(args[0])
    points = np.loadtxt(args[1])
    worst = 0.0
    for a, b, c, ours in points:
        want = objective(d, e, windows, a, b, c)
        worst = max(worst, abs(ours - want) / abs(want))
    print(f"{len(points)} points, windows of {[len(w[2]) for w in windows]} rows, largest relative difference {worst:.3g}")
    return 0 if worst < 1e-12 else 1


if __name__ == "__main__":
    mode = sys.argv[1]
    sys.exit(friction(sys.argv[2:]) if mode == "friction" else objectives(sys.argv[2:]))
