"""Cross-check of the estimators of KVOSERVO against plants simulated with scipy.

QVRMD_FRS: a second-order resonant plant w0^2 / (s^2 + 2 z w0 s + w0^2),
discretised by scipy.signal.cont2discrete (zero-order hold) at each of the
three rates and driven by Gaussian noise (plus a little measurement noise on
y); the estimated gain lies within 1 dB of scipy.signal.freqs between 1 Hz
and 1 kHz, and the reported resonance within 5 % of the plant's peak.
QVRMD_F2DSS: from the response and a bilinear-discretised time record of a
two-mass plant, the discrete model's gain (evaluated with numpy) lies within
1 dB of the plant between 1 and 200 Hz.
tf_bode_jw: gain and phase of random rational functions against
scipy.signal.freqs (1e-9 dB; phase modulo 360 degrees)."""

import warnings

import numpy as np
from scipy import signal

from kvocli import call, check, failures, finish, real_buffer, to_array

# tf2ss of the plant's scaled numerator is well conditioned; scipy warns all the same.
warnings.filterwarnings("ignore", category=signal.BadCoefficients)
rng = np.random.default_rng(20240616)


def record(num, den, T, n):
    u = rng.normal(size=n)
    a, b, c, d, _ = signal.cont2discrete(signal.tf2ss(num, den), T, method="zoh")
    _, y, _ = signal.dlsim((a, b, c, d, T), u)
    y = y.ravel()
    return u, y + 1e-4 * np.std(y) * rng.normal(size=n)


T1 = 1 / 9000
for f0, zeta in ((25.0, 0.1), (40.0, 0.05), (60.0, 0.15)):
    w0 = 2 * np.pi * f0
    num, den = [w0 * w0], [1, 2 * zeta * w0, w0 * w0]
    u1, y1 = record(num, den, T1, 1024)
    u2, y2 = record(num, den, 8 * T1, 1024)
    u3, y3 = record(num, den, 64 * T1, 512)
    d = 200
    code, (resp, res, anti) = call("QVRMD_FRS", *(real_buffer(x) for x in (u3, u2, u1, y3, y2, y1)), d)
    check(f"QVRMD_FRS code {f0}", code, 0)
    r = to_array(resp)
    w = r[2]
    _, h = signal.freqs(num, den, worN=w)
    band = (w >= 2 * np.pi) & (w <= 2 * np.pi * 1000)
    check(f"QVRMD_FRS gain {f0} Hz", r[0][band], 20 * np.log10(np.abs(h[band])), rtol=0, atol=1.0)
    peak = w0 * np.sqrt(1 - 2 * zeta * zeta)
    check(f"QVRMD_FRS resonance {f0} Hz", res[0], peak, rtol=0.05)

T = 1 / 4500
for fa, fr in ((40.0, 60.0), (25.0, 45.0)):
    wa, wr = 2 * np.pi * fa, 2 * np.pi * fr
    num = 200 * np.array([1 / wa**2, 2 * 0.04 / wa, 1])
    den = np.polymul([1 / wr**2, 2 * 0.03 / wr, 1], [1, 0])
    w = np.logspace(np.log10(2 * np.pi * 0.5), np.log10(2 * np.pi * 2000), 400)
    _, h = signal.freqs(num, den, worN=w)
    u = rng.normal(size=1024)
    nd, dd = signal.bilinear(num, den, fs=1 / T)
    y = signal.lfilter(nd, dd, u)
    code, outs = call("QVRMD_F2DSS", real_buffer(u), real_buffer(y), T, real_buffer(20 * np.log10(abs(h))),
                      real_buffer(np.degrees(np.unwrap(np.angle(h)))), real_buffer(w), len(w))
    check(f"QVRMD_F2DSS code {fa}", code, 0)
    if code == 0:
        A, B, C, D = (to_array(o) for o in outs[:4])
        band = (w >= 2 * np.pi) & (w <= 2 * np.pi * 200)
        z = np.exp(1j * w[band] * T)
        model = [(C @ np.linalg.solve(p * np.eye(A.shape[0]) - A, B))[0, 0] + D[0, 0] for p in z]
        check(f"QVRMD_F2DSS gain {fa} Hz", 20 * np.log10(np.abs(model)), 20 * np.log10(abs(h[band])), rtol=0, atol=1.0)

for trial in range(10):
    num = rng.normal(size=int(rng.integers(1, 4)))
    den = np.poly(-rng.uniform(0.5, 50, size=int(rng.integers(1, 5))))
    w = np.sort(rng.uniform(0.01, 500, size=20))
    code, (gain, phase) = call("tf_bode_jw", list(num), list(den), list(w))
    _, h = signal.freqs(num, den, worN=w)
    check(f"tf_bode_jw gain {trial}", gain, 20 * np.log10(np.abs(h)), rtol=0, atol=1e-9)
    wrapped = (np.asarray(phase) - np.degrees(np.angle(h)) + 180) % 360 - 180
    check(f"tf_bode_jw phase {trial}", wrapped, np.zeros(len(w)), rtol=0, atol=1e-9)

finish()
