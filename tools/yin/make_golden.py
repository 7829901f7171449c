#!/usr/bin/python3
"""Golden pitches for the YIN estimator's tests: the published YIN method (difference
function over an integration window, cumulative mean normalised difference, absolute
threshold, parabolic interpolation) in numpy, on the same synthetic tones as
tests/app/estimators/Tones.hpp.

    /usr/bin/python3 tools/yin/make_golden.py   (numpy from Debian: python3-numpy) > tests/fixtures/yin-golden.json
"""
import json

import numpy as np

RATE = 44100.0
WINDOW = 8192          # 2 W samples
W = WINDOW // 2        # integration window
DECAY_SEC = 0.15
THRESHOLD = 0.1        # the published default
TAU_MIN, TAU_MAX = 25, 2596   # the app's coarse lag range for W = 4096
FUNDAMENTALS = [41.2, 55, 82.41, 110, 146.83, 196, 246.94, 329.63, 440, 587.33, 880]
KINDS = ["steady", "decaying", "missing"]


def tone(kind, f0):
    t = np.arange(WINDOW) / RATE
    first = 2 if kind == "missing" else 1
    v = sum(0.5 / k * np.sin(2 * np.pi * k * f0 * t) for k in range(first, 7))
    return v * np.exp(-t / DECAY_SEC) if kind == "decaying" else v


def yin(x):
    # Step 2: d(tau) = sum over j < W of (x_j - x_{j+tau})^2.
    d = np.array([np.sum((x[:W] - x[tau:tau + W]) ** 2) for tau in range(W)])
    # Step 3: cumulative mean normalised difference.
    dn = np.ones(W)
    running = np.cumsum(d[1:])
    dn[1:] = d[1:] * np.arange(1, W) / np.where(running == 0, 1, running)
    # Step 4: the first dip below the threshold, else the global minimum.
    below = np.nonzero(dn[TAU_MIN:TAU_MAX] < THRESHOLD)[0]
    if below.size:
        tau = TAU_MIN + below[0]
        while tau + 1 < TAU_MAX and dn[tau + 1] < dn[tau]:
            tau += 1
    else:
        tau = TAU_MIN + int(np.argmin(dn[TAU_MIN:TAU_MAX]))
    # Step 5: parabolic interpolation of the normalised difference.
    a, b, c = dn[tau - 1], dn[tau], dn[tau + 1]
    den = a + c - 2 * b
    shift = (a - c) / (2 * den) if den != 0 else 0.0
    return RATE / (tau + shift)


def main():
    rows = [{"kind": k, "f0": f0, "freq": round(float(yin(tone(k, f0))), 6)} for k in KINDS for f0 in FUNDAMENTALS]
    print(json.dumps({"made_by": "tools/yin/make_golden.py", "rate": RATE, "window": WINDOW,
                      "tones": rows}, indent=1))


if __name__ == "__main__":
    main()
