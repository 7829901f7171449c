#!/usr/bin/env python3
"""Makes assets/ui/bg.jpg, the picture behind every screen: a dark blue-grey field that
lightens toward the middle, six faint strings running down it and the soft ring of a
sound hole, all computed here (no drawing by hand). Plain Python; the JPEG is encoded by
cjpeg (Debian package libjpeg-turbo-progs, installed with WITH_ASSET_TOOLS=1).

    tools/background/make_background.py [OUT.jpg]
"""
import math
import os
import subprocess
import sys
import tempfile

W, H = 1080, 1920
TOP = (22, 26, 40)        # the corners
GLOW = (44, 52, 74)       # the middle
STRING = (120, 132, 150)  # the strings' colour before blending
RING = (70, 80, 104)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "assets", "ui", "bg.jpg")
    cx, cy = W / 2, H * 0.58
    ring_r, ring_w = W * 0.30, W * 0.035
    # Six strings spread a little wider at the bottom, as over a guitar's body.
    strings = [(W * (0.5 + (i - 2.5) * 0.085), W * (0.5 + (i - 2.5) * 0.11)) for i in range(6)]
    rows = bytearray()
    for y in range(H):
        fy = y / (H - 1)
        for x in range(W):
            d = math.hypot((x - cx) / W, (y - cy) / H * 0.6)
            c = mix(GLOW, TOP, min(1.0, d / 0.55) ** 1.4)
            r = abs(math.hypot(x - cx, y - cy) - ring_r)
            if r < ring_w:
                c = mix(c, RING, 0.35 * (1 - r / ring_w) ** 2)
            for top_x, bottom_x in strings:
                sx = top_x + (bottom_x - top_x) * fy
                dist = abs(x - sx)
                if dist < 2.5:
                    c = mix(c, STRING, 0.22 * (1 - dist / 2.5))
            rows += bytes(int(round(v)) for v in c)
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as f:
        f.write(b"P6\n%d %d\n255\n" % (W, H))
        f.write(rows)
        ppm = f.name
    try:
        with open(out, "wb") as o:
            subprocess.run(["cjpeg", "-quality", "88", "-optimize", ppm], stdout=o, check=True)
    finally:
        os.unlink(ppm)
    print("wrote", out)


if __name__ == "__main__":
    main()
