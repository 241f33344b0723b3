"""Independent checks of CURVCALC32 results with numpy.

derivative <file> <period ms>: columns x, velocity, acceleration, acceleration
  from positions; compared with numpy.diff of x.
spectrum <file> <period ms>: columns data, frequency, amplitude; compared with
  numpy.fft of the mean-free, Hann-windowed data, amplitude 4|X|/n in dB.
circle <file> <count,roundness,radius error,zone spread>: columns x, y of a
  circle of radius 50 mm with radial errors 3 µm cos 4t + 1 µm cos 8t.
"""
import sys

import numpy as np


def close(name, got, want, tol):
    error = np.max(np.abs(np.asarray(got) - np.asarray(want)))
    print(f"{name}: largest difference {error:.3g} (allowed {tol:.3g})")
    return error <= tol


def derivative(data, period):
    x, v, a, a2 = data[:, 0], data[:, 1], data[:, 2], data[:, 3]
    n = len(x)
    ts = period / 1000.0
    want_v = np.diff(x) / (period / 60000.0)
    want_a = np.diff(want_v) / period / 60.0
    want_a2 = np.diff(x, 2) / ts / ts / 1000.0
    return all([
        close("velocity", v[: n - 1], want_v, 1e-9 * np.max(np.abs(want_v))),
        close("acceleration", a[: n - 2], want_a, 1e-6 * np.max(np.abs(want_a))),
        close("acceleration from positions", a2[: n - 2], want_a2, 1e-6 * np.max(np.abs(want_a2))),
    ])


def spectrum(data, period):
    x, freq, amp = data[:, 0], data[:, 1], data[:, 2]
    n = len(x)
    window = np.hanning(n)  # 0.5 - 0.5 cos(2 pi j / (n - 1))
    spectrum = np.fft.fft((x - x.mean()) * window) / n
    want_amp = 20 * np.log10(4 * np.abs(spectrum))
    want_freq = np.fft.fftfreq(n, period / 1000.0)[: n // 2]
    return all([
        close("frequency", freq[: n // 2], want_freq, 1e-9),
        close("amplitude dB", amp[: n // 2], want_amp[: n // 2], 1e-6),
    ])


def circle(data, expected):
    count, roundness, radius_error, zone_spread = expected.split(",")
    x, y = data[:, 0], data[:, 1]
    n = len(x)
    # One turn: no trim window; the points kept are 0 .. n-3.
    x, y = x[: n - 2], y[: n - 2]
    cx, cy = (x.max() + x.min()) / 2, (y.max() + y.min()) / 2
    mean_radius = ((x.max() - x.min()) / 2 + (y.max() - y.min()) / 2) / 2
    r = np.hypot(x - cx, y - cy)
    phi = np.arctan2(y - cy, x - cx)
    w = np.radians(15.0)
    nearest_axis = np.abs((phi + np.pi / 4) % (np.pi / 2) - np.pi / 4)
    outside = nearest_axis > w
    want_roundness = (r[outside].max() - r[outside].min()) * 1000
    # The known errors: 3 cos 4t + cos 8t µm, over the angles outside the zones.
    t = np.linspace(0, 2 * np.pi, 200001)
    e = 3 * np.cos(4 * t) + np.cos(8 * t)
    far = np.abs((t + np.pi / 4) % (np.pi / 2) - np.pi / 4) > w
    known = e[far].max() - e[far].min()
    return all([
        int(count) == n - 2,
        close("roundness against the points", float(roundness), want_roundness, 1e-6),
        close("roundness against the known errors", float(roundness), known, 0.01),
        close("radius error", float(radius_error), (50.0 - mean_radius) * 1000, 1e-6),
        close("radius error against the known errors", float(radius_error), -4.0, 1e-6),
    ])


def main():
    mode, path, arg = sys.argv[1], sys.argv[2], sys.argv[3]
    data = np.loadtxt(path, ndmin=2)
    if mode == "derivative":
        ok = derivative(data, float(arg))
    elif mode == "spectrum":
        ok = spectrum(data, float(arg))
    else:
        ok = circle(data, arg)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
