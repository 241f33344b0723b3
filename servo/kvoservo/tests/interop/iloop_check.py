"""Cross-check of the current-loop analysers of KVOSERVO on a first-order loop.

The loop y(k+1) = y(k) + K (u(k) - y(k)) runs at the fast period T with a
Gaussian command; a slower record holds the command for 8 (or 2, 4) fast
periods and keeps every 8th (2nd, 4th) response sample, as the amplifier
records it; R7K's records carry its dead time of one fast period (1/30000 s).
The reported crossing lies within 2 % of the loop's analytic crossing:
closed loop K / (z - 1 + K) at -3 dB, open loop K / (z - 1) at 0 dB, where
the numpy-evaluated responses meet their thresholds."""

import numpy as np

from kvocli import call, check, failures, finish, real_buffer

rng = np.random.default_rng(20240617)


def loop_records(K, n, hold, delay=0):
    m = n * hold
    u = np.repeat(rng.normal(size=n), hold)
    y = np.zeros(m)
    for k in range(m - 1):
        y[k + 1] = y[k] + K * (u[k] - y[k])
    y = np.concatenate([np.zeros(delay), y])[:m]
    return u[::hold], y[::hold]


def crossing(K, T, units):
    """Where the discrete loop's gain meets its threshold, found by bisection on numpy's evaluation."""
    def gain(w):
        z = np.exp(1j * w * T)
        h = K / (z - 1 + K) if units == 0 else K / (z - 1)
        return 20 * np.log10(abs(h)) - (-3.0 if units == 0 else 0.0)

    lo, hi = 1.0, np.pi / T
    for _ in range(200):
        mid = np.sqrt(lo * hi)
        lo, hi = (mid, hi) if gain(mid) > 0 else (lo, mid)
    return lo


N = 2000
cases = (
    ("QVRMD_FRS_iloop", 1 / 20000, (1, 8, 64), (1024, 1024, 512), 0.3, 0, (0, 1, 20, 21)),
    ("R7K_IloopAnalyzer", 1 / 30000, (1, 2, 4), (1024, 1024, 512), 0.5, 1, (0, 1)),
)
for name, T, holds, lengths, K, delay, modes in cases:
    for mode in modes:
        (u1, y1), (u2, y2), (u3, y3) = (loop_records(K, n, h, delay) for n, h in zip(lengths, holds))
        code, (_, cross, _) = call(name, *(real_buffer(x) for x in (u3, u2, u1, y3, y2, y1)), T, mode, N)
        check(f"{name} code {mode}", code, 0)
        check(f"{name} crossing {mode}", cross[0], crossing(K, T, mode % 10), rtol=0.02)

T = 1 / 20000
for mode in (0, 1):
    (u1, y1), (u2, y2) = loop_records(0.3, 256, 1), loop_records(0.3, 256, 8)
    spare = real_buffer(rng.normal(size=256))
    code, (_, cross, _) = call("K4Z_QVR_FRS_iloop", spare, real_buffer(u2), real_buffer(u1), spare, real_buffer(y2),
                               real_buffer(y1), T, mode, N)
    check(f"K4Z_QVR_FRS_iloop code {mode}", code, 0)
    check(f"K4Z_QVR_FRS_iloop crossing {mode}", cross[0], crossing(0.3, T, mode), rtol=0.02)

finish()
