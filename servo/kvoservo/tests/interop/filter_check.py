"""Cross-check of dfilter against scipy.signal.lfilter (same difference
equation: 1e-9 relative) and of arx against a least-squares fit with
numpy.linalg.lstsq (normal equations against an orthogonal factorisation:
1e-7 relative on the coefficients)."""

import numpy as np
from scipy import signal

from kvocli import call, check, finish, real_buffer, to_array

rng = np.random.default_rng(20240614)

for trial in range(10):
    order = int(rng.integers(1, 6))
    b = rng.normal(size=order + 1)
    a = np.poly(rng.uniform(-0.9, 0.9, size=order)) * rng.uniform(0.5, 2.0)
    x = rng.normal(size=int(rng.integers(1, 400)))
    code, (out,) = call("dfilter", real_buffer(b), real_buffer(a), real_buffer(x))
    check(f"dfilter code {trial}", code, 0)
    check(f"dfilter order {order}", to_array(out).ravel(), signal.lfilter(b, a, x), rtol=1e-9, atol=1e-12)

    na = int(rng.integers(0, 6))
    nb = int(rng.integers(1, 7))
    n = int(rng.integers(60, 500))
    u = rng.normal(size=n)
    y = signal.lfilter(rng.normal(size=3), np.poly(rng.uniform(-0.8, 0.8, size=2)), u) + 0.05 * rng.normal(size=n)
    column = bool(rng.integers(0, 2))
    code, (out,) = call("arx", real_buffer(y.reshape(n, 1) if column else y), real_buffer(u), na, nb)
    check(f"arx code {na},{nb}", code, 0)
    g = max(na, nb - 1)
    rows = [[-y[k - 1 - i] for i in range(na)] + [u[k - i] for i in range(nb)] for k in range(g, n)]
    theta, *_ = np.linalg.lstsq(np.array(rows), y[g:], rcond=None)
    expected = np.zeros((2, g + 1))
    expected[0, :nb] = theta[na:]
    expected[1, 0] = 1.0
    expected[1, 1 : na + 1] = theta[:na]
    check(f"arx na={na} nb={nb} n={n}", to_array(out), expected, rtol=1e-7, atol=1e-9)

finish()
