#!/usr/bin/env python3
"""Writes the prior weights of the probabilistic YIN's 100 threshold steps.

The steps given as fixed points (step: weight) are kept exactly; the steps between them
follow a monotone cubic through the logarithms of those points, and the free steps are
then scaled together so that the 100 weights sum to 1. Steps 75 to 99 are 0.

    python3 tools/yin/make_beta.py > src/core/utils/algs/YinBetaTable.inc
"""
import math

FIXED = {0: 0.012614, 2: 0.030646, 8: 0.047528, 28: 0.011785, 40: 0.00246,
         72: 0.000001, 73: 0.000001, 74: 0.000001}
LAST_NONZERO = 74
STEPS = 100


def monotone_cubic(xs, ys, x):
    """Fritsch-Carlson monotone piecewise cubic through (xs, ys), evaluated at x."""
    n = len(xs)
    d = [(ys[k + 1] - ys[k]) / (xs[k + 1] - xs[k]) for k in range(n - 1)]
    m = [d[0]] + [0.0 if d[k - 1] * d[k] <= 0 else (d[k - 1] + d[k]) / 2 for k in range(1, n - 1)] + [d[-1]]
    for k in range(n - 1):
        if d[k] == 0:
            m[k] = m[k + 1] = 0.0
            continue
        a, b = m[k] / d[k], m[k + 1] / d[k]
        if a * a + b * b > 9:
            t = 3 / math.sqrt(a * a + b * b)
            m[k], m[k + 1] = t * a * d[k], t * b * d[k]
    for k in range(n - 1):
        if xs[k] <= x <= xs[k + 1]:
            h = xs[k + 1] - xs[k]
            t = (x - xs[k]) / h
            return ((2 * t ** 3 - 3 * t ** 2 + 1) * ys[k] + (t ** 3 - 2 * t ** 2 + t) * h * m[k]
                    + (-2 * t ** 3 + 3 * t ** 2) * ys[k + 1] + (t ** 3 - t ** 2) * h * m[k + 1])
    raise ValueError(x)


def table():
    xs = sorted(FIXED)
    logs = [math.log(FIXED[x]) for x in xs]
    w = [0.0] * STEPS
    for k in range(LAST_NONZERO + 1):
        w[k] = FIXED[k] if k in FIXED else math.exp(monotone_cubic(xs, logs, k))
    free = [k for k in range(LAST_NONZERO + 1) if k not in FIXED]
    scale = (1 - sum(FIXED.values())) / sum(w[k] for k in free)
    for k in free:
        w[k] = round(w[k] * scale, 6)
    # Rounding leaves a few millionths over or under: the largest free step takes them.
    rest = round(1 - sum(w), 6)
    w[max(free, key=lambda k: w[k])] += rest
    return [round(v, 6) for v in w]


def main():
    w = table()
    print("// Made by tools/yin/make_beta.py; do not edit.")
    for k in range(0, STEPS, 5):
        print("    " + ", ".join("%.6f" % v for v in w[k:k + 5]) + ",")


if __name__ == "__main__":
    main()
