"""Checks an identified frequency response (Hz, dB, degrees per line) against
scipy.signal.freqz of the true system b = [0.2, 0.1], a = [1, -1.5, 0.7]."""
import sys

import numpy as np
from scipy import signal


def main():
    data = np.loadtxt(sys.argv[1])
    period = float(sys.argv[2])
    freq, gain, phase = data[:, 0], data[:, 1], data[:, 2]
    _, h = signal.freqz([0.2, 0.1], [1.0, -1.5, 0.7], worN=2 * np.pi * freq * period)
    want_gain = 20 * np.log10(np.abs(h))
    want_phase = np.degrees(np.angle(h))
    gain_error = np.max(np.abs(gain - want_gain))
    # Phases compared modulo 360 degrees.
    phase_error = np.max(np.abs((phase - want_phase + 180) % 360 - 180))
    ok = len(freq) == 400 and gain_error < 0.1 and phase_error < 0.5
    print(f"points {len(freq)}, largest gain error {gain_error:.3g} dB, phase error {phase_error:.3g} deg")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
