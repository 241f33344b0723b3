"""Cross-check of bode and dbode of KVOSERVO against scipy.signal.freqs and freqz.

Same evaluation (polynomial values at s = jw or z = e^(jwT)): gains to 1e-9
relative (1e-9 dB absolute near 0 dB); phases agree modulo 360 degrees to
1e-7 degrees, since the two unwrap rules differ."""

import numpy as np
from scipy import signal

from kvocli import call, check, failures, finish, real_buffer, to_array

rng = np.random.default_rng(20240612)


def compare(label, out, h):
    response = to_array(out)
    check(f"{label} gain", response[0], 20 * np.log10(np.abs(h)), rtol=1e-9, atol=1e-9)
    turn = np.remainder(response[1] - np.degrees(np.angle(h)) + 180.0, 360.0) - 180.0
    if np.max(np.abs(turn)) > 1e-7:
        failures.append(f"{label} phase differs by {np.max(np.abs(turn)):g} degrees")


def stable_den(order):
    poles = -rng.uniform(0.1, 3.0, size=order) * 10 ** rng.uniform(0, 3, size=order)
    return np.real(np.poly(poles))


for trial in range(10):
    order = int(rng.integers(1, 6))
    den = stable_den(order)
    num = rng.normal(size=int(rng.integers(1, order + 2)))
    lo, hi, n = rng.uniform(-1, 1), rng.uniform(2, 4), int(rng.integers(2, 200))
    code, (out,) = call("bode", real_buffer(num), real_buffer(den), lo, hi, n)
    check(f"bode code {trial}", code, 0)
    w = np.logspace(lo, hi, n)
    _, h = signal.freqs(num, den, worN=w)
    compare(f"bode {trial}", out, h)

    T = float(rng.choice([0.0005, 0.001, 0.002]))
    dnum = rng.normal(size=order + 1)
    dden = np.poly(rng.uniform(-0.9, 0.9, size=order))
    code, (out,) = call("dbode", real_buffer(dnum), real_buffer(dden), lo, 5.0, n, T)
    check(f"dbode code {trial}", code, 0)
    wd = np.logspace(lo, np.log10(np.pi / T), n)
    # Equal lengths in descending powers of z are the same ratio in powers of 1/z.
    _, hd = signal.freqz(dnum, dden, worN=wd * T)
    compare(f"dbode {trial}", out, hd)

finish()
