#!/usr/bin/env python3
"""Wrap raw speech samples in the fixed WAVE layout used by cialo's recordings.

Usage:
  wav_pack.py pack IN.raw OUT.wav DATA_BYTES
      IN.raw holds signed 16-bit little-endian mono samples at 22050 Hz.
      They are written at the start of the data chunk and followed by zero
      samples up to exactly DATA_BYTES bytes.  Fails if the speech is longer.
  wav_pack.py check FILE.wav DATA_BYTES
      Verifies the header byte by byte, the length, the loudness and that
      the speech starts at the beginning of the file.

Layout (58-byte header, little-endian, nothing after the samples):
  "RIFF" u32(file size - 8) "WAVE"
  "fmt " u32(18) u16(1 PCM) u16(1 channel) u32(22050) u32(44100)
         u16(2 block align) u16(16 bits) u16(0 extra bytes)
  "fact" u32(4) u32(sample count)
  "data" u32(data bytes) samples...
"""

import math
import struct
import sys

RATE = 22050
HEADER_SIZE = 58
# Peak target is about -3 dBFS (0.708 of full scale); accept a small window.
PEAK_MIN = 0.60
PEAK_MAX = 0.75
# Speech must begin within this many seconds of the start of the file.
ONSET_LIMIT = 0.05
# A sample counts as speech when louder than this fraction of full scale.
ONSET_LEVEL = 0.01


def header(data_bytes):
    fmt = struct.pack("<HHIIHHH", 1, 1, RATE, RATE * 2, 2, 16, 0)
    fact = struct.pack("<I", data_bytes // 2)
    body = (b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"fact" + struct.pack("<I", len(fact)) + fact
            + b"data" + struct.pack("<I", data_bytes))
    out = b"RIFF" + struct.pack("<I", len(body) + data_bytes) + body
    assert len(out) == HEADER_SIZE
    return out


def fail(msg):
    sys.stderr.write("wav_pack: " + msg + "\n")
    sys.exit(1)


def pack(raw_path, out_path, data_bytes):
    if data_bytes <= 0 or data_bytes % 2:
        fail("data size must be a positive even number: %d" % data_bytes)
    with open(raw_path, "rb") as f:
        speech = f.read()
    if len(speech) % 2:
        fail("%s: odd number of bytes in 16-bit sample data" % raw_path)
    if not speech:
        fail("%s: no speech samples" % raw_path)
    if len(speech) > data_bytes:
        fail("%s: speech needs %d bytes (%.3f s) but only %d bytes (%.3f s) "
             "are available" % (raw_path, len(speech), len(speech) / 2 / RATE,
                                data_bytes, data_bytes / 2 / RATE))
    with open(out_path, "wb") as f:
        f.write(header(data_bytes))
        f.write(speech)
        f.write(bytes(data_bytes - len(speech)))


def check(path, data_bytes):
    with open(path, "rb") as f:
        blob = f.read()
    if len(blob) != HEADER_SIZE + data_bytes:
        fail("%s: size %d, expected %d" % (path, len(blob),
                                           HEADER_SIZE + data_bytes))
    if blob[:HEADER_SIZE] != header(data_bytes):
        fail("%s: header differs from the expected layout" % path)
    count = data_bytes // 2
    samples = struct.unpack("<%dh" % count, blob[HEADER_SIZE:])
    peak = max(abs(s) for s in samples) / 32768.0
    if not PEAK_MIN <= peak <= PEAK_MAX:
        fail("%s: peak %.3f outside %.2f..%.2f" % (path, peak, PEAK_MIN,
                                                   PEAK_MAX))
    level = int(ONSET_LEVEL * 32768)
    onset = next(i for i, s in enumerate(samples) if abs(s) > level)
    if onset > ONSET_LIMIT * RATE:
        fail("%s: speech starts only at %.3f s" % (path, onset / RATE))
    last = max(i for i, s in enumerate(samples) if s != 0)
    print("%s: ok, %d samples (%.3f s), speech %.3f s from %.1f ms, "
          "peak %.1f dBFS" % (path, count, count / RATE, (last + 1) / RATE,
                              1000.0 * onset / RATE,
                              20 * math.log10(peak)))


def main(argv):
    if len(argv) == 5 and argv[1] == "pack":
        pack(argv[2], argv[3], int(argv[4]))
    elif len(argv) == 4 and argv[1] == "check":
        check(argv[2], int(argv[3]))
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
