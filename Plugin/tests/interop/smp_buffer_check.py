"""The sampling-data header and buffer of a load, read with struct and numpy,
against the text stream of the same data.

Usage: smp_buffer_check.py HEADER BUFFER STREAM
HEADER is the 296-byte header, BUFFER the sample count times the channel
count of little-endian doubles, STREAM the plug-in's text: four header lines,
then one line of values a row.
"""
import struct
import sys

import numpy as np


def main(header_path, buffer_path, stream_path):
    with open(header_path, "rb") as f:
        header = f.read()
    if len(header) != 296:
        sys.exit(f"header of {len(header)} bytes, not 296")
    count, channels, period = struct.unpack_from("<IId", header, 0)
    codes = struct.unpack_from("<8B", header, 16)
    units = struct.unpack_from("<8B", header, 24)
    labels = [header[32 + 32 * c:64 + 32 * c].split(b"\0")[0].decode() for c in range(8)]
    first, second = struct.unpack_from("<II", header, 288)

    with open(stream_path) as f:
        lines = f.read().splitlines()
    rows = [[float(v) for v in line.split(",")] for line in lines[4:]]
    stream = np.array(rows)
    names = [entry.strip() for entry in lines[2].split(",")]
    errors = []
    if count != stream.shape[0] or channels != stream.shape[1]:
        errors.append(f"header {count} x {channels}, stream {stream.shape}")
    stream_count, stream_channels, stream_period = lines[0].split(", ")[1:4]
    if int(stream_count) != count or int(stream_channels) != channels:
        errors.append(f"header line 1 {lines[0]!r} against {count} x {channels}")
    if abs(float(stream_period) - int(period * 10) / 10) > 1e-9:
        errors.append(f"period {period} against the stream's {stream_period}")
    for c in range(channels):
        if not names[c].startswith(labels[c] + " "):
            errors.append(f"label {labels[c]!r} of channel {c + 1} against the stream's {names[c]!r}")
        if codes[c] == 0:
            errors.append(f"channel {c + 1} has no code")
    if any(codes[channels:]) or any(units[channels:]) or any(labels[channels:]):
        errors.append("entries beyond the channel count are not 0")
    if first > count or second > count:
        errors.append(f"header values {first}, {second} beyond the count {count}")

    values = np.frombuffer(open(buffer_path, "rb").read(), dtype="<f8")
    if values.size != count * channels:
        errors.append(f"buffer of {values.size} values, not {count * channels}")
    else:
        values = values.reshape(count, channels)
        # The stream writes 13 significant digits.
        if not np.allclose(values, stream, rtol=1e-12, atol=1e-9):
            worst = np.max(np.abs(values - stream))
            errors.append(f"buffer and stream differ by up to {worst}")
    if errors:
        sys.exit("\n".join(errors))
    print(f"{count} rows of {channels} channels, period {period} ms: header, buffer and stream agree")


if __name__ == "__main__":
    main(*sys.argv[1:4])
