#!/usr/bin/env python3
"""Microphone files for the window benchmark (16-bit mono, 44.1 kHz).

    make_mic.py OUT.wav silence|ring [SECONDS]

"ring" is an A string (110 Hz, its first six partials) plucked anew every 2 s and
decaying in between, so the tuner follows a ringing string for the whole run;
"silence" is a quiet room (zeros)."""
import math
import struct
import sys
import wave

RATE = 44100


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[2] not in ("silence", "ring"):
        sys.exit(__doc__)
    out, kind = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) == 4 else 90.0
    n = int(seconds * RATE)
    period = 2 * RATE
    f0 = 110.0
    # One pluck, repeated: the same period is computed once.
    pluck = []
    for i in range(period):
        t = i / RATE
        v = sum(math.sin(2 * math.pi * k * f0 * t) / k for k in range(1, 7))
        pluck.append(0.3 * math.exp(-1.2 * t) * v)
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for i in range(n):
            v = 0.0 if kind == "silence" else pluck[i % period]
            frames += struct.pack("<h", max(-32767, min(32767, int(v * 32767))))
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
