"""Cross-check of fft_win_offset of KVOSERVO against numpy's FFT with the same
preparation, window and scaling: amplitudes to 1e-9 relative (1e-12 of the
largest amplitude absolute), bin k at 2 pi k/(N T)."""

import numpy as np

from kvocli import call, check, finish, real_buffer, to_array

rng = np.random.default_rng(20240613)


def window(kind, n):
    i = np.arange(n)
    span = max(n - 1, 1)
    c = np.cos(2 * np.pi * i / span)
    if kind == 0:
        return np.ones(n)
    if kind == 1:
        return 0.5 - 0.5 * c
    hamming = 0.54 - 0.46 * c
    if kind == 2:
        return hamming
    a = 4 * np.pi * i / span
    with np.errstate(invalid="ignore", divide="ignore"):
        sinc = np.where(2 * i == n - 1, 1.0, np.sin(a) / (a - 2 * np.pi))
    return hamming * sinc


for trial in range(16):
    n = int(rng.choice([8, 64, 256, 1024, 2048, 6, 45, 100, 333]))
    T = float(rng.choice([0.000125, 0.001, 0.01]))
    kind = int(rng.integers(0, 4))
    prepare = int(rng.integers(0, 3))
    offset = float(rng.normal())
    x = rng.normal(size=n) + 3.0 + np.sin(2 * np.pi * 5 * np.arange(n) / n)
    column = bool(rng.integers(0, 2))
    buffer = real_buffer(x.reshape(n, 1) if column else x)
    code, (out,) = call("fft_win_offset", buffer, offset, 10 * kind + prepare, T)
    check(f"fft_win_offset code n={n}", code, 0)
    prepared = x - (offset if prepare == 1 else x.mean() if prepare == 2 else 0.0)
    spectrum = np.fft.fft(prepared * window(kind, n)) / n
    h = {0: 2.0, 1: 4.0, 2: 4.0, 3: 8.0}[kind]
    amplitude = h * np.abs(spectrum)
    result = to_array(out)
    label = f"fft_win_offset n={n} mode={10 * kind + prepare}"
    check(label + " amplitude", result[0], amplitude, rtol=1e-9, atol=1e-12 * amplitude.max())
    check(label + " frequency", result[1], 2 * np.pi * np.arange(n) / (n * T), rtol=1e-12)

finish()
