"""Checks of ncif's sampling runs against the simulated NC's own file.

sample RAW CSV TARGET: every value of the records ncif wrote (CSV) is the low
word of its 8-byte item in the NC's binary sampling file (RAW, after its
1,250-byte header) over 100, and the first column's plateau (the last fifth
of the run) is TARGET within 3 %.

msig CSV PERIOD_MS PEAK...: the transfer estimate (cross spectral density
over the input's power spectral density, scipy) from the second column
(the injected torque command) to the first (the speed feedback) has a local
maximum within 3 % of every PEAK (Hz).
"""

import sys

import numpy as np
from scipy import signal


def check_sample(raw_name, csv_name, target):
    raw = np.fromfile(raw_name, dtype=np.uint8)[1250:]
    items = raw.view("<i8")
    values = np.loadtxt(csv_name, delimiter=",", ndmin=2)
    low = (items & 0xFFFFFFFF).astype(np.uint32).view(np.int32).astype(np.float64)
    expected = (low / 100.0).reshape(-1, values.shape[1])
    if expected.shape != values.shape:
        sys.exit(f"records: the file has {expected.shape}, ncif wrote {values.shape}")
    if not np.array_equal(expected, values):
        bad = np.argwhere(expected != values)[0]
        sys.exit(f"record {bad[0]} channel {bad[1]}: {values[tuple(bad)]!r}, the file gives {expected[tuple(bad)]!r}")
    plateau = np.median(values[-len(values) // 5:, 0])
    if abs(plateau - target) > 0.03 * target:
        sys.exit(f"plateau {plateau}, expected {target} within 3 %")


def check_msig(csv_name, period_ms, peaks):
    values = np.loadtxt(csv_name, delimiter=",", ndmin=2)
    fs = 1000.0 / period_ms
    f, pxy = signal.csd(values[:, 1], values[:, 0], fs=fs, nperseg=2048)
    _, pxx = signal.welch(values[:, 1], fs=fs, nperseg=2048)
    gain = np.abs(pxy / pxx)
    for peak in peaks:
        window = (f > peak * 0.85) & (f < peak * 1.15)
        at = f[window][np.argmax(gain[window])]
        if abs(at - peak) > 0.03 * peak:
            sys.exit(f"the peak near {peak} Hz is at {at} Hz")


def main():
    mode = sys.argv[1]
    if mode == "sample":
        check_sample(sys.argv[2], sys.argv[3], float(sys.argv[4]))
    elif mode == "msig":
        check_msig(sys.argv[2], float(sys.argv[3]), [float(p) for p in sys.argv[4:]])
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
