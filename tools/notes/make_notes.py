#!/usr/bin/python3
"""Renders the note recordings of the app (assets/notes/*.mp3), one per note C0..B7.

Each note is played on the FluidR3 General MIDI sound font with fluidsynth: steel-string
guitar, and fingered bass below E2. Sound-font samples are several cents off as they come,
and these are the reference tones of a tuner, so every note is measured from its partials
over a long window and re-rendered with a pitch bend until it sits on its equal-tempered
frequency at A4 = 440 Hz. The MP3s are encoded with lame, whose gapless header lets the
decoder drop the encoder's padding, so a looped note repeats without a gap.

The script prints the measured offset of every encoded file (decoded again for the
check) and exits with status 1 when any is more than 1 cent off.

Needs fluidsynth, fluid-soundfont-gm, lame and python3-numpy.
Usage: make_notes.py [--out DIR] [--only NAME ...] [--jobs N]
"""
import argparse
import concurrent.futures
import os
import struct
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
FLAT_NAMES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
GUITAR_PROGRAM = 25  # steel-string acoustic guitar (0-based)
BASS_PROGRAM = 33  # electric bass, fingered
LOWEST_GUITAR_MIDI = 40  # E2, the guitar's low string
LENGTH_S = 3.0
NOTE_OFF_S = 2.6
FADE_S = 0.08
TARGET_PEAK = 0.7
BEND_RANGE_CENTS = 200.0  # the General MIDI default of +-2 semitones
TOLERANCE_CENTS = 1.0
TUNE_GOAL_CENTS = 0.15  # aim well inside the tolerance; the encoder must not push it out
MAX_PASSES = 8


def note_name(midi):
    return "%s%d" % (FLAT_NAMES[midi % 12], midi // 12 - 1)


def target_freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def midi_file(midi, program, bend):
    """A one-note standard MIDI file: 960 ticks per second."""
    tps = 960
    events = [
        (0, bytes([0xC0, program])),
        (0, bytes([0xE0, bend & 0x7F, (bend >> 7) & 0x7F])),
        (0, bytes([0x90, midi, 100])),
        (int(NOTE_OFF_S * tps), bytes([0x80, midi, 0])),
        # A harmless controller late on keeps the player (and the render) running until
        # the release has died away.
        (int((LENGTH_S + 0.3) * tps), bytes([0xB0, 7, 100])),
    ]
    track = b"\x00\xFF\x51\x03" + struct.pack(">I", 500000)[1:]  # 120 bpm: 480 ticks/beat
    last = 0
    for tick, data in events:
        track += var_len(tick - last) + data
        last = tick
    track += b"\x00\xFF\x2F\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    return header + b"MTrk" + struct.pack(">I", len(track)) + track


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, width, n = w.getnchannels(), w.getsampwidth(), w.getnframes()
        raw = w.readframes(n)
    if width != 2:
        raise RuntimeError("%s: expected 16-bit samples" % path)
    x = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    return x.reshape(-1, ch).mean(axis=1)


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def render(midi, bend, tmp):
    program = GUITAR_PROGRAM if midi >= LOWEST_GUITAR_MIDI else BASS_PROGRAM
    mid = os.path.join(tmp, "n%d.mid" % midi)
    wav = os.path.join(tmp, "n%d.wav" % midi)
    with open(mid, "wb") as f:
        f.write(midi_file(midi, program, bend))
    subprocess.run(
        ["fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "1.0", "-r", str(RATE),
         "-T", "wav", "-O", "s16", "-F", wav, SOUND_FONT, mid],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav(wav)


# The pitch of a note is read over this window of the recording, from its first partials.
WINDOW_S = (0.1, 2.6)
PARTIALS = 6
PARTIAL_FLOOR = 0.1  # partials weaker than this share of the strongest are left out


def measure(x, expected):
    """Frequency of the note from its partials, over a long Hann window.

    The peak of each of the first partials is found near its expected place in a
    zero-padded FFT and refined by a parabola through the log magnitudes; the pitch is the
    mean of the partials' frequencies divided by their numbers, weighted by magnitude. The
    sampled strings are slightly inharmonic and their weak fundamentals beat, so no single
    partial is a steady measure, while this mean holds within a fraction of a cent from
    one part of the note to the next. The app's tests read the played tones the same way."""
    seg = x[int(WINDOW_S[0] * RATE):int(WINDOW_S[1] * RATE)]
    n_fft = 1 << 21
    spec = np.abs(np.fft.rfft(seg * np.hanning(len(seg)), n_fft))
    bin_hz = RATE / n_fft
    partials = []
    for h in range(1, PARTIALS + 1):
        centre = h * expected
        if centre > RATE * 0.45:
            break
        lo = int(centre * 2 ** (-40 / 1200.0) / bin_hz)
        hi = int(centre * 2 ** (40 / 1200.0) / bin_hz) + 2
        k = lo + int(np.argmax(spec[lo:hi]))
        if k <= lo or k >= hi - 1:
            continue  # no peak inside the search range
        a, b, c = np.log(spec[k - 1:k + 2] + 1e-30)
        delta = 0.5 * (a - c) / (a - 2 * b + c)
        partials.append(((k + delta) * bin_hz / h, float(spec[k])))
    if not partials:
        raise RuntimeError("no partials found near %.2f Hz" % expected)
    strongest = max(m for _, m in partials)
    strong = [(f, m) for f, m in partials if m >= PARTIAL_FLOOR * strongest]
    return sum(f * m for f, m in strong) / sum(m for _, m in strong)


def cents(f, ref):
    return 1200.0 * np.log2(f / ref)


def shape(x):
    """Trim the render to the note's length, fade out its tail and normalise it."""
    start = int(np.argmax(np.abs(x) > 1e-4))
    n = int(LENGTH_S * RATE)
    y = np.zeros(n)
    part = x[start:start + n]
    y[:len(part)] = part
    fade = int(FADE_S * RATE)
    y[-fade:] *= 0.5 * (1 + np.cos(np.linspace(0, np.pi, fade)))
    peak = np.max(np.abs(y))
    return y * (TARGET_PEAK / peak) if peak > 0 else y


def resample(x, r):
    """x read at positions j * r with a windowed-sinc kernel: a fine pitch correction
    without the dulling of linear interpolation."""
    half = 24
    pos = np.arange(int((len(x) - 1) / r)) * r
    base = np.floor(pos).astype(np.int64)
    frac = pos - base
    padded = np.concatenate([np.zeros(half), x, np.zeros(half + 1)])
    y = np.zeros(len(pos))
    for k in range(-half + 1, half + 1):
        t = frac - k
        kernel = np.sinc(t) * (0.5 + 0.5 * np.cos(np.pi * t / half))
        y += padded[base + k + half] * kernel
    return y


def make_note(midi, out_dir):
    name = note_name(midi)
    want = target_freq(midi)
    with tempfile.TemporaryDirectory() as tmp:
        # The synthesiser tunes in whole cents, so a pitch bend gets within half a cent
        # and a resampling of the render takes out the rest.
        bend = 8192
        for _ in range(MAX_PASSES):
            raw = render(midi, bend, tmp)
            off = cents(measure(shape(raw), want), want)
            if abs(off) <= 0.6:
                break
            bend = max(0, min(16383, int(round(bend - off / BEND_RANGE_CENTS * 8192))))
        ratio = 1.0
        x = shape(raw)
        for _ in range(4):
            if abs(off) <= TUNE_GOAL_CENTS:
                break
            ratio *= 2.0 ** (-off / 1200.0)
            x = shape(resample(raw, ratio))
            off = cents(measure(x, want), want)
        wav = os.path.join(tmp, name + ".wav")
        write_wav(wav, x)
        mp3 = os.path.join(out_dir, name + ".mp3")
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "96", "-q", "2", "--noreplaygain",
                        "--resample", "44.1", wav, mp3], check=True)
        # The check is made on what ships: the MP3 decoded again.
        back = os.path.join(tmp, name + ".back.wav")
        subprocess.run(["lame", "--quiet", "--decode", mp3, back], check=True)
        final = cents(measure(read_wav(back), want), want)
    return name, want, bend - 8192, off, final


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "notes"))
    ap.add_argument("--only", nargs="*", help="note names to make, e.g. A2 Bb3")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = ap.parse_args()
    if not os.path.exists(SOUND_FONT):
        sys.exit("missing %s (Debian package fluid-soundfont-gm)" % SOUND_FONT)
    os.makedirs(args.out, exist_ok=True)
    notes = [m for m in range(12, 108) if not args.only or note_name(m) in args.only]
    failed = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(make_note, notes, [args.out] * len(notes))
        for name, want, bend, pre, off in results:
            bad = abs(off) > TOLERANCE_CENTS
            print("%-4s %9.3f Hz  bend %+5d  offset %+6.3f cents (before encoding %+6.3f)%s"
                  % (name, want, bend, off, pre, "  OUT OF TUNE" if bad else ""))
            if bad:
                failed.append(name)
    if failed:
        print("out of tune: " + " ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
