"""Cross-check of tf2ss and ss_c2d/ss_d2c (Tustin) of KVOSERVO against scipy.

tf2ss: the same controllable canonical form as scipy.signal.tf2ss (1e-9).
ss_c2d: scipy's bilinear cont2discrete scales B and C differently, so A, D and
the product B*C are compared (1e-9); ss_d2c must give the model back (1e-8)."""

import numpy as np
from scipy import signal

from kvocli import call, check, finish, real_buffer, to_array

rng = np.random.default_rng(20240615)

for trial in range(10):
    order = int(rng.integers(1, 6))
    den = np.poly(-rng.uniform(0.5, 20, size=order))
    num = rng.normal(size=int(rng.integers(1, order + 2)))
    code, outs = call("tf2ss", real_buffer(num), real_buffer(den))
    check(f"tf2ss code {trial}", code, 0)
    A, B, C, D = signal.tf2ss(num, den)
    for label, ours, theirs in zip("ABCD", outs, (A, B, C, D)):
        check(f"tf2ss {trial} {label}", to_array(ours), theirs)

    T = float(rng.choice([0.0005, 0.001, 0.01]))
    code, d = call("ss_c2d", *(real_buffer(m) for m in (A, B, C, D)), T)
    check(f"ss_c2d code {trial}", code, 0)
    Ad, Bd, Cd, Dd, _ = signal.cont2discrete((A, B, C, D), T, method="bilinear")
    check(f"ss_c2d {trial} A", to_array(d[0]), Ad)
    check(f"ss_c2d {trial} B*C", to_array(d[1]) @ to_array(d[2]), Bd @ Cd)
    check(f"ss_c2d {trial} D", to_array(d[3]), Dd)

    code, c = call("ss_d2c", *d, T)
    check(f"ss_d2c code {trial}", code, 0)
    for label, ours, theirs in zip("ABCD", c, (A, B, C, D)):
        check(f"ss_d2c {trial} {label}", to_array(ours), theirs, rtol=1e-8, atol=1e-9)

finish()
