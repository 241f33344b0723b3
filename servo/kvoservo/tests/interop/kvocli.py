"""Calls kvoservo-cli and reads its answer, for the cross-checks against numpy and scipy."""

import subprocess
import sys

import numpy as np

CLI = sys.argv[1] if len(sys.argv) > 1 else "kvoservo-cli"
failures = []


def real_buffer(a):
    a = np.atleast_2d(np.asarray(a, dtype=float))
    return [a.shape[0], a.shape[1]] + list(a.ravel())


def complex_buffer(a):
    a = np.atleast_2d(np.asarray(a, dtype=complex))
    return [-a.shape[0], -a.shape[1]] + list(a.real.ravel()) + list(a.imag.ravel())


def text(values):
    return ",".join(repr(float(v)) for v in values)


def call(name, *args):
    """Runs one export; buffers are lists, scalars numbers. Returns (code, [outputs])."""
    argv = [CLI, name]
    stdin_lines = []
    for a in args:
        if isinstance(a, (list, tuple, np.ndarray)):
            argv.append("-")
            stdin_lines.append(" ".join(repr(float(v)) for v in a))
        else:
            argv.append(repr(a))
    done = subprocess.run(argv, input="\n".join(stdin_lines) + "\n", capture_output=True, text=True)
    lines = done.stdout.splitlines()
    # A call the export refuses exits 1 and still prints its code and outputs.
    refused = done.returncode == 1 and lines and lines[0].lstrip("-").isdigit() and int(lines[0]) != 0
    if done.returncode != 0 and not refused:
        raise RuntimeError(f"{name}: {done.stderr.strip()}")
    return int(lines[0]), [[float(v) for v in line.split()] for line in lines[1:]]


def to_array(buffer):
    """A matrix buffer as a numpy array (complex when its header is negative)."""
    r, c = int(abs(buffer[0])), int(abs(buffer[1]))
    n = r * c
    re = np.array(buffer[2 : 2 + n]).reshape(r, c)
    if buffer[0] < 0:
        return re + 1j * np.array(buffer[2 + n : 2 + 2 * n]).reshape(r, c)
    return re


def check(label, actual, expected, rtol=1e-9, atol=1e-12):
    actual = np.asarray(actual)
    expected = np.asarray(expected)
    if actual.shape != expected.shape:
        failures.append(f"{label}: shape {actual.shape} != {expected.shape}")
        return
    if not np.allclose(actual, expected, rtol=rtol, atol=atol):
        worst = np.max(np.abs(actual - expected))
        failures.append(f"{label}: differs by {worst:g}\n  ours   {actual}\n  theirs {expected}")


def check_set(label, actual, expected, rtol=1e-9):
    """Two collections of complex numbers agree, in any order."""
    actual = list(np.asarray(actual).ravel())
    expected = list(np.asarray(expected).ravel())
    if len(actual) != len(expected):
        failures.append(f"{label}: {len(actual)} values != {len(expected)}")
        return
    scale = max(1.0, max(abs(v) for v in expected)) if expected else 1.0
    for v in actual:
        k = int(np.argmin([abs(v - e) for e in expected]))
        if abs(v - expected[k]) > rtol * scale:
            failures.append(f"{label}: {v} has no partner (nearest {expected[k]})")
            return
        expected.pop(k)


def finish():
    for f in failures:
        print(f)
    print("failures:", len(failures))
    sys.exit(1 if failures else 0)
