#!/usr/bin/env python3
"""A sampled guitar as the window benchmark's microphone (16-bit mono, 44.1 kHz).

    make_plucks.py OUT.wav NOTES_DIR [SECONDS]

The app's own note recordings (NOTES_DIR/E2.mp3 ... E4.mp3, decoded with mpg123) are the
six open strings. One string is plucked every 2 s, in turn, each a little out of tune (a
different number of cents every time, up to 30 either way), so the tuner changes string,
note and needle as it would under a player tuning up: the synthetic ring of make_mic.py
holds one pitch and moves nothing on screen once the needle settles."""
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
STRINGS = ["E2", "A2", "D3", "G3", "B3", "E4"]
# Cents off for successive plucks: fixed, so every run hears the same.
DETUNE = [-22, 14, -6, 27, -15, 9, 3, -28, 19, -11, 24, -3, -18, 7, 30, -25, 12, -9]


def decode(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "note.wav")
        subprocess.run(["mpg123", "-q", "-m", "-r", str(RATE), "-w", out, path], check=True)
        with wave.open(out) as w:
            if w.getsampwidth() != 2 or w.getnchannels() != 1:
                sys.exit(f"{path}: mpg123 gave {w.getnchannels()} channels of {8 * w.getsampwidth()} bits")
            raw = w.readframes(w.getnframes())
    return [v / 32768 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)]


def detuned(samples, cents, length):
    """The note read at 2^(cents/1200) its speed (linear interpolation), cut or padded
    with silence to length samples."""
    step = 2 ** (cents / 1200)
    out = []
    pos = 0.0
    last = len(samples) - 1
    for _ in range(length):
        i = int(pos)
        if i >= last:
            out.append(0.0)
            continue
        f = pos - i
        out.append(samples[i] * (1 - f) + samples[i + 1] * f)
        pos += step
    return out


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    out, notes = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) == 4 else 90.0
    period = 2 * RATE
    plucks = {s: decode(os.path.join(notes, s + ".mp3")) for s in STRINGS}
    n = int(seconds * RATE)
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        # Plucks cycle through every (string, detune) pair before repeating.
        cache = {}
        frames = bytearray()
        for k in range((n + period - 1) // period):
            key = (STRINGS[k % len(STRINGS)], DETUNE[k % len(DETUNE)])
            if key not in cache:
                cache[key] = detuned(plucks[key[0]], key[1], period)
            part = cache[key][: min(period, n - k * period)]
            frames += struct.pack("<%dh" % len(part), *(max(-32767, min(32767, int(v * 32767))) for v in part))
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
