"""Cross-check of the state-space routines of KVOSERVO against scipy and numpy.

tf2ss: the same controllable canonical form as scipy.signal.tf2ss (1e-9).
ss_c2d: scipy's bilinear cont2discrete scales B and C differently, so A, D and
the product B*C are compared (1e-9); ss_d2c must give the model back (1e-8).
ss_freqresp: C (pI - A)^-1 B + D solved by numpy (1e-9).
ss_dbode: against scipy.signal.dfreqresp, which goes through the transfer
function (gain 1e-8 relative, 1e-8 dB absolute; phase modulo 360 degrees to
1e-6 degrees, since the phase row is unwrapped and corrected around pairs).
ss_series: its response is the product of the two responses (1e-9).
ss_modal: the eigenvalues of Am are numpy's eigenvalues of A, Am = Tinv A T,
and the modal model has the response of the model (1e-8: T's conditioning)."""

import numpy as np
from scipy import signal

from kvocli import call, check, check_set, complex_buffer, failures, finish, real_buffer, to_array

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


def response(A, B, C, D, points):
    """C (pI - A)^-1 B + D by numpy's solver."""
    A, B, C, D = (np.atleast_2d(np.asarray(m, dtype=float)) for m in (A, B, C, D))
    n = A.shape[0]
    if n == 0:
        return np.full(len(points), D[0, 0], dtype=complex)
    return np.array([(C @ np.linalg.solve(p * np.eye(n) - A, B))[0, 0] + D[0, 0] for p in points])


def model_buffers(A, B, C, D):
    return [real_buffer(m) if np.size(m) else [0, 0] for m in (A, B, C, D)]


def random_model(n):
    A = rng.normal(size=(n, n)) - 2 * np.eye(n)
    return A, rng.normal(size=(n, 1)), rng.normal(size=(1, n)), rng.normal(size=(1, 1))


for trial in range(10):
    n = int(rng.integers(1, 6))
    A, B, C, D = random_model(n)
    points = rng.normal(size=8) + 1j * rng.normal(size=8) * 10
    code, (out,) = call("ss_freqresp", *model_buffers(A, B, C, D), complex_buffer(points))
    check(f"ss_freqresp code {trial}", code, 0)
    check(f"ss_freqresp {trial}", to_array(out).ravel(), response(A, B, C, D, points))

    # Model 1 then model 2, compared through their responses.
    A2, B2, C2, D2 = random_model(int(rng.integers(1, 4)))
    code, series = call("ss_series", *model_buffers(A, B, C, D), *model_buffers(A2, B2, C2, D2))
    check(f"ss_series code {trial}", code, 0)
    ours = response(*(to_array(m) for m in series), points)
    check(f"ss_series {trial}", ours, response(A, B, C, D, points) * response(A2, B2, C2, D2, points))

    code, modal = call("ss_modal", *model_buffers(A, B, C, D))
    check(f"ss_modal code {trial}", code, 0)
    Am, Bm, Cm, Dm, Tinv = (to_array(m) for m in modal)
    check_set(f"ss_modal {trial} eigenvalues", np.linalg.eigvals(Am), np.linalg.eigvals(A), rtol=1e-8)
    check(f"ss_modal {trial} Tinv A T", Tinv @ A @ np.linalg.inv(Tinv), Am, rtol=1e-8, atol=1e-8)
    check(f"ss_modal {trial} response", response(Am, Bm, Cm, Dm, points), response(A, B, C, D, points),
          rtol=1e-8, atol=1e-10)

    # A stable discrete model from a z-transfer function in canonical form.
    T = float(rng.choice([0.0005, 0.001, 0.002]))
    # Every other trial a lightly damped pair of zeros below a pair of poles:
    # a dip and a peak, whose phase ss_dbode corrects.
    if trial % 2 and n >= 2:
        wa = rng.uniform(0.1, 0.3) * np.pi
        wr = wa * rng.uniform(1.3, 2.0)
        zeros = 0.97 * np.exp([1j * wa, -1j * wa])
        poles = np.concatenate([0.97 * np.exp([1j * wr, -1j * wr]), rng.uniform(-0.9, 0.9, size=n - 2)])
        dden = np.real(np.poly(poles))
        dnum = np.real(np.poly(np.concatenate([zeros, rng.uniform(-0.9, 0.9, size=n - 2)])))
    else:
        dden = np.poly(rng.uniform(-0.9, 0.9, size=n))
        dnum = rng.normal(size=n + 1)
    Ad, Bd, Cd, Dd = signal.tf2ss(dnum, dden)
    w = np.sort(rng.uniform(1, np.pi / T, size=400))
    code, (out,) = call("ss_dbode", *model_buffers(Ad, Bd, Cd, Dd), T, real_buffer(w))
    check(f"ss_dbode code {trial}", code, 0)
    _, h = signal.dfreqresp(signal.dlti(Ad, Bd, Cd, Dd, dt=T), w=w * T)
    bode_out = to_array(out)
    check(f"ss_dbode {trial} gain", bode_out[0], 20 * np.log10(np.abs(h)), rtol=1e-8, atol=1e-8)
    turn = np.remainder(bode_out[1] - np.degrees(np.angle(h)) + 180.0, 360.0) - 180.0
    if np.max(np.abs(turn)) > 1e-6:
        failures.append(f"ss_dbode {trial} phase differs by {np.max(np.abs(turn)):g} degrees")
    check(f"ss_dbode {trial} frequency", bode_out[2], w)
    if trial % 2 and n >= 2:
        # The pair lies where the zeros and poles were put (within the grid's spacing).
        code, (res, anti) = call("ReAnalyzData", real_buffer(bode_out[0]), real_buffer(w), 0.0, 0.5 / T)
        check(f"ReAnalyzData code {trial}", code, 0)
        check(f"ReAnalyzData {trial}", [res[0], anti[0]], [wr / T, wa / T], rtol=0.05)

finish()
