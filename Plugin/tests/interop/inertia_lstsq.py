"""Checks the load inertia estimate's four coefficients against
numpy.linalg.lstsq of the same sampled rows: every n-th row (n from the
sampling period), speeds from r/min into rad/s, currents from percent into
torque, rows k = 0..N-2 of [(v[k+1] - v[k]) / dt, sign(v[k]), 1, v[k]]
against the torques t[0..N-2].

Arguments: the rows file (r/min and percent per line), the period in ms,
the torque of 100 % current, then the four coefficients to check."""
import sys

import numpy as np


def main():
    rows = np.loadtxt(sys.argv[1])
    period = float(sys.argv[2])
    full_torque = float(sys.argv[3])
    ours = np.array([float(x) for x in sys.argv[4:8]])
    step = int(7.111 / period + 0.5) if period <= 7.111 else 1
    v = rows[::step, 0] / 60 * 2 * np.pi
    t = rows[::step, 1] / 100 * full_torque
    dt = step * period / 1000
    a = np.column_stack([(v[1:] - v[:-1]) / dt, np.sign(v[:-1]), np.ones(len(v) - 1), v[:-1]])
    want, *_ = np.linalg.lstsq(a, t[:-1], rcond=None)
    error = np.max(np.abs(ours - want) / np.abs(want))
    print(f"rows {len(v)}, step {step}, lstsq {want}, ours {ours}, largest relative difference {error:.3g}")
    return 0 if error < 1e-9 else 1


if __name__ == "__main__":
    sys.exit(main())
