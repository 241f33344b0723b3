"""Independent check of the curve control's radius fit with numpy.

radius <file> <radius>: columns x, y of points near a circle; the radius the
  control found must agree with numpy's least-squares circle fit (the
  algebraic fit x^2 + y^2 = 2ax + 2by + c, refined by Gauss-Newton on the
  geometric distances).
"""
import sys

import numpy as np


def fit(x, y):
    a = np.column_stack([2 * x, 2 * y, np.ones_like(x)])
    (cx, cy, c), *_ = np.linalg.lstsq(a, x * x + y * y, rcond=None)
    r = np.sqrt(c + cx * cx + cy * cy)
    for _ in range(50):
        d = np.hypot(x - cx, y - cy)
        jac = np.column_stack([-(x - cx) / d, -(y - cy) / d, -np.ones_like(x)])
        step, *_ = np.linalg.lstsq(jac, -(d - r), rcond=None)
        cx, cy, r = cx + step[0], cy + step[1], r + step[2]
        if np.max(np.abs(step)) < 1e-14:
            break
    return cx, cy, r


def main():
    mode, path, got = sys.argv[1], sys.argv[2], float(sys.argv[3])
    if mode != "radius":
        print(f"unknown mode {mode}")
        return 2
    data = np.loadtxt(path, ndmin=2)
    cx, cy, r = fit(data[:, 0], data[:, 1])
    tolerance = 0.001
    print(f"numpy fit: centre ({cx:.6f}, {cy:.6f}) radius {r:.6f}; control {got:.6f} (allowed {tolerance})")
    return 0 if abs(got - r) <= tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
