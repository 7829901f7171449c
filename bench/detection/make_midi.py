#!/usr/bin/env python3
"""Writes the MIDI files of the detection benchmark and the manifest that describes them.

Input: lines "<instrument> <midi note> <midi note> ..." (the strings of the shipped tunings).
For every note and every sound of its instrument it writes one file per variant:
  silence   one pluck after 1 s of silence, held 3 s
  repluck   a pluck at 1 s, plucked again at 2.5 s while still ringing
  bend<c>   one pluck detuned by c cents with pitch bend (range set to 2 semitones)
The manifest (tab separated) lists: wav, instrument, note, bend cents, variant, attack times,
and the length in seconds to analyse (the synthesiser keeps rendering release tails after it).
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


def ticks(seconds):
    return int(round(seconds * 1e6 / TEMPO_US * DIVISION))


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi_file(program, note, bend_cents, attacks, release):
    """A format-0 file: program, bend range and bend, then the note on at each attack
    (a re-pluck ends the ringing note at the same instant), all off at `release`."""
    events = []  # (tick, bytes)
    events.append((0, bytes([0xFF, 0x51, 0x03]) + TEMPO_US.to_bytes(3, "big")))
    events.append((0, bytes([0xC0, program])))
    # Pitch bend range: RPN 0 = 2 semitones, then close the RPN.
    for cc, val in ((101, 0), (100, 0), (6, 2), (38, 0), (101, 127), (100, 127)):
        events.append((0, bytes([0xB0, cc, val])))
    bend = max(0, min(16383, 8192 + round(bend_cents / 200.0 * 8192)))
    events.append((0, bytes([0xE0, bend & 0x7F, bend >> 7])))
    for i, at in enumerate(attacks):
        if i:
            events.append((ticks(at), bytes([0x80, note, 0])))
        events.append((ticks(at), bytes([0x90, note, VELOCITY])))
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


def variants():
    yield "silence", 0, [1.0], 4.0
    yield "repluck", 0, [1.0, 2.5], 5.0
    for c in BENDS:
        yield "bend%+d" % c, c, [1.0], 4.0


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
                for note in notes:
                    for variant, bend, attacks, release in variants():
                        base = "%s_%d_%s" % (slug, note, variant)
                        with open(os.path.join(args.out, base + ".mid"), "wb") as m:
                            m.write(midi_file(program, note, bend, attacks, release))
                        rows.append("\t".join([base + ".wav", label, str(note), str(bend), variant,
                                               ",".join("%g" % a for a in attacks), "%g" % (release + 0.5)]))
    with open(os.path.join(args.out, "manifest.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")
    print("%d MIDI files in %s" % (len(rows), args.out))


if __name__ == "__main__":
    main()
