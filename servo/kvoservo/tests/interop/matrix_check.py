"""Cross-check of the matrix and polynomial routines of KVOSERVO against numpy."""

import numpy as np

from kvocli import call, check, check_set, complex_buffer, finish, real_buffer, to_array

rng = np.random.default_rng(20240611)

for trial in range(12):
    n = int(rng.integers(1, 7))
    a = rng.normal(size=(n, n)) + n * np.eye(n)
    code, (out,) = call("inv", real_buffer(a))
    check(f"inv real {n}x{n} code", code, 0)
    check(f"inv real {n}x{n}", to_array(out), np.linalg.inv(a))

    c = a + 1j * rng.normal(size=(n, n))
    code, (out,) = call("inv", complex_buffer(c))
    check(f"inv complex {n}x{n}", to_array(out), np.linalg.inv(c))

    m = int(rng.integers(2, 9))
    e = rng.normal(size=(m, m))
    code, (out,) = call("eig", real_buffer(e))
    check(f"eig {m}x{m} code", code, 0)
    check_set(f"eig {m}x{m}", to_array(out), np.linalg.eigvals(e))

    deg = int(rng.integers(1, 9))
    p = rng.normal(size=deg + 1)
    code, (out,) = call("roots", real_buffer(p))
    check_set(f"roots degree {deg}", to_array(out), np.roots(p))

    r = rng.normal(size=(deg, 1))
    code, (out,) = call("poly", real_buffer(r))
    check(f"poly of {deg} roots", to_array(out).ravel(), np.poly(r.ravel()))

    q = rng.normal(size=int(rng.integers(1, 7)))
    code, (out,) = call("conv", real_buffer(p), real_buffer(q))
    check(f"conv {len(p)} by {len(q)}", to_array(out).ravel(), np.convolve(p, q))

    x = rng.normal(size=5) * 2
    code, (out,) = call("polyval", real_buffer(p), real_buffer(x))
    check(f"polyval real degree {deg}", to_array(out).ravel(), np.polyval(p, x))

    z = x + 1j * rng.normal(size=5)
    code, (out,) = call("polyval", real_buffer(p), complex_buffer(z))
    check(f"polyval complex degree {deg}", to_array(out).ravel(), np.polyval(p, z))

    code, (out,) = call("rationalval", real_buffer(q), real_buffer(p), complex_buffer(z))
    check(f"rationalval degree {deg}", to_array(out).ravel(), np.polyval(q, z) / np.polyval(p, z))

    lo, hi = rng.uniform(-3, 1), rng.uniform(1, 5)
    count = int(rng.integers(2, 40))
    code, (out,) = call("logspace", lo, hi, count)
    check(f"logspace {lo} {hi} {count}", to_array(out).ravel(), np.logspace(lo, hi, count))

finish()
