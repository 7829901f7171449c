#!/usr/bin/env python3
"""Writes a plucked string (Karplus-Strong: a burst of noise through a tuned delay line
with a gentle low-pass) as a 44.1 kHz 16-bit mono WAV, for the whole-program tour to
play into the capture device.

    make_pluck.py OUT.wav [--hz 110] [--seconds 3] [--seed 1]
"""
import argparse
import random
import struct
import wave

RATE = 44100


def pluck(hz, seconds, seed):
    rng = random.Random(seed)
    # A fractional delay keeps the pitch exact. A sample comes back after n samples of the
    # line, less half a sample for the two-point average with its newer neighbour; the
    # all-pass adds the fraction.
    delay = RATE / hz + 0.5
    n = int(delay)
    frac = delay - n
    c = (1 - frac) / (1 + frac)
    line = [rng.uniform(-1, 1) for _ in range(n)]
    mean = sum(line) / n
    line = [v - mean for v in line]
    out = []
    prev_in = prev_out = 0.0
    i = 0
    for _ in range(int(seconds * RATE)):
        a, b = line[i], line[(i + 1) % n]
        averaged = 0.996 * 0.5 * (a + b)
        # First-order all-pass for the fractional part of the delay.
        y = c * averaged + prev_in - c * prev_out
        prev_in, prev_out = averaged, y
        line[i] = y
        out.append(a)
        i = (i + 1) % n
    peak = max(abs(v) for v in out) or 1.0
    return [0.7 * v / peak for v in out]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--hz", type=float, default=110.0)
    ap.add_argument("--seconds", type=float, default=3.0)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    samples = pluck(a.hz, a.seconds, a.seed)
    with wave.open(a.out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(v * 32767)) for v in samples))


if __name__ == "__main__":
    main()
