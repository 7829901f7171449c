#!/usr/bin/env python3
"""Writes the MIDI files of the detection benchmark and the manifest that describes them.

Input: lines "<instrument> <midi note> <midi note> ..." (the strings of the shipped tunings).
For every note and every sound of its instrument it writes one file per variant:
  silence   one pluck after 1 s of silence, held 3 s
  repluck   a pluck at 1 s, plucked again at 2.5 s while still ringing
  bend<c>   one pluck detuned by c cents with pitch bend (range set to 2 semitones)
  long      one pluck after 1 s of silence, left to ring 6 s
  second<i> <softer|louder>
            a pluck at 1 s, then at 2.5 s another string i semitones away (octave, fifth or
            fourth, above or below) while the first rings on, softer or louder than the first;
            each string gets two of these twelve cases, taken in turn over the strings, and a
            case whose second note lies below the instrument's lowest string is turned upward
The manifest (tab separated) lists: wav, instrument, note, bend cents, variant, attack times,
the length in seconds to analyse (the synthesiser keeps rendering release tails after it) and
the note of each attack.
Standard library only."""
import argparse
import os
import struct

# General MIDI programs (0-based) of the sounds per instrument.
SOUNDS = {
    "guitar": [("guitar (steel)", 25), ("guitar (nylon)", 24)],
    "bass": [("bass", 33)],
    "banjo": [("banjo", 105)],
}
BENDS = [-40, -10, 10, 25, 49]
DIVISION = 480            # ticks per quarter note
TEMPO_US = 500000         # 120 bpm: one tick is 0.5 s / 480
VELOCITY = 100
SOFTER, LOUDER = 60, 127
# The second-string cases: interval in semitones and the second pluck's velocity.
SECONDS = [(i, v) for i in (12, -12, 7, -7, 5, -5) for v in (SOFTER, LOUDER)]


def ticks(seconds):
    return int(round(seconds * 1e6 / TEMPO_US * DIVISION))


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi_file(program, bend_cents, plucks, release):
    """A format-0 file: program, bend range and bend, then a note on per pluck
    (time, note, velocity); a re-pluck of a ringing note ends it at the same instant.
    Everything is let go at `release`."""
    events = []  # (tick, bytes)
    events.append((0, bytes([0xFF, 0x51, 0x03]) + TEMPO_US.to_bytes(3, "big")))
    events.append((0, bytes([0xC0, program])))
    # Pitch bend range: RPN 0 = 2 semitones, then close the RPN.
    for cc, val in ((101, 0), (100, 0), (6, 2), (38, 0), (101, 127), (100, 127)):
        events.append((0, bytes([0xB0, cc, val])))
    bend = max(0, min(16383, 8192 + round(bend_cents / 200.0 * 8192)))
    events.append((0, bytes([0xE0, bend & 0x7F, bend >> 7])))
    ringing = set()
    for at, note, velocity in plucks:
        if note in ringing:
            events.append((ticks(at), bytes([0x80, note, 0])))
        ringing.add(note)
        events.append((ticks(at), bytes([0x90, note, velocity])))
    for note in sorted(ringing):
        events.append((ticks(release), bytes([0x80, note, 0])))
    # Silence the release tail so the synthesiser stops rendering at the end of the file.
    events.append((ticks(release + 0.45), bytes([0xB0, 120, 0])))
    events.append((ticks(release + 0.5), bytes([0xFF, 0x2F, 0x00])))
    track = bytearray()
    last = 0
    for tick, data in events:
        track += varlen(tick - last) + data
        last = tick
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, DIVISION)
    return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)


def variants(note, index, lowest):
    """(name, bend cents, plucks as (time, note, velocity), release) of one string, the
    index-th of its instrument."""
    yield "silence", 0, [(1.0, note, VELOCITY)], 4.0
    yield "repluck", 0, [(1.0, note, VELOCITY), (2.5, note, VELOCITY)], 5.0
    for c in BENDS:
        yield "bend%+d" % c, c, [(1.0, note, VELOCITY)], 4.0
    yield "long", 0, [(1.0, note, VELOCITY)], 7.0
    for case in (2 * index % len(SECONDS), (2 * index + 7) % len(SECONDS)):
        interval, velocity = SECONDS[case]
        if note + interval < lowest:
            interval = -interval
        name = "second%+d %s" % (interval, "softer" if velocity == SOFTER else "louder")
        yield name, 0, [(1.0, note, VELOCITY), (2.5, note + interval, velocity)], 5.0


def write_if_changed(path, data):
    """Leaves an unchanged file alone, so that its render stays newer than it."""
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--strings", required=True, help="file of '<instrument> <notes...>' lines")
    ap.add_argument("--out", required=True, help="folder for the MIDI files and manifest.tsv")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rows = []
    with open(args.strings) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            instrument, notes = parts[0], [int(n) for n in parts[1:]]
            for label, program in SOUNDS[instrument]:
                slug = label.replace(" ", "_").replace("(", "").replace(")", "")
                for index, note in enumerate(notes):
                    for variant, bend, plucks, release in variants(note, index, min(notes)):
                        base = "%s_%d_%s" % (slug, note, variant.replace(" ", "_"))
                        write_if_changed(os.path.join(args.out, base + ".mid"), midi_file(program, bend, plucks, release))
                        rows.append("\t".join([base + ".wav", label, str(note), str(bend), variant,
                                               ",".join("%g" % p[0] for p in plucks), "%g" % (release + 0.5),
                                               ",".join(str(p[1]) for p in plucks)]))
    with open(os.path.join(args.out, "manifest.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")
    print("%d MIDI files in %s" % (len(rows), args.out))


if __name__ == "__main__":
    main()
