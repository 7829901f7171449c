#!/usr/bin/python3
"""Makes the metronome's three click sounds (resources/sounds/click1..3.wav): short mono
16-bit WAV files at 44.1 kHz. Click 1 is the plain beat, click 2 the accented one (the
first beat of a bar), click 3 a soft one.

Each click is a decaying tone burst over a short filtered-noise tick, faded in over a
fraction of a millisecond so that it starts cleanly on its first frame. Deterministic:
the noise comes from a fixed seed, so the files only change when this script does.
Needs python3-numpy. Usage: make_clicks.py [--out DIR]
"""
import argparse
import os
import sys
import wave

import numpy as np

RATE = 44100

# name, tone (Hz), tone level, noise level, decay time constant (s), length (s)
CLICKS = [
    ("click1.wav", 1600.0, 0.55, 0.25, 0.010, 0.060),
    ("click2.wav", 2400.0, 0.85, 0.35, 0.014, 0.080),
    ("click3.wav", 1100.0, 0.25, 0.08, 0.008, 0.050),
]


def click(freq, tone, noise, decay, length, rng):
    t = np.arange(int(length * RATE)) / RATE
    env = np.exp(-t / decay)
    burst = tone * np.sin(2 * np.pi * freq * t) * env
    # A brighter tick at the onset: white noise through a first difference, dying fast.
    n = rng.standard_normal(len(t))
    tick = noise * np.diff(n, prepend=0.0) * 0.5 * np.exp(-t / (decay / 4))
    y = burst + tick
    attack = int(0.0005 * RATE)
    y[:attack] *= np.linspace(0.0, 1.0, attack)
    tail = int(0.005 * RATE)
    y[-tail:] *= np.linspace(1.0, 0.0, tail)
    return np.clip(y, -1.0, 1.0)


def write(path, y):
    pcm = np.round(y * 32767.0).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "resources", "sounds"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rng = np.random.default_rng(4120)
    for name, freq, tone, noise, decay, length in CLICKS:
        y = click(freq, tone, noise, decay, length, rng)
        write(os.path.join(args.out, name), y)
        print("%s  %d frames  peak %.2f" % (name, len(y), np.max(np.abs(y))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
