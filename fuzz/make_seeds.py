#!/usr/bin/env python3
"""Writes the seed inputs of the media, picture and bundle fuzzers into fuzz/seeds/.

Each seed is a small valid file of a kind the app reads, or one of the hostile shapes
that were once faults. Only the standard library is used, except for the JPEG seeds,
which are encoded by cjpeg (Debian's libjpeg-turbo-progs) when it is installed.
Run again after changing it; the output is committed.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SEEDS = os.path.join(HERE, "seeds")


def out(target, name, data):
    folder = os.path.join(SEEDS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- WAV -------------------------------------------------------------------------------

def chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad


def wav(rate, channels, bits, frames, fmt_tag=1, data_size=None, extensible=False, extra=b""):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else fmt_tag, channels, rate, rate * block, block, bits)
    if extensible:
        guid_tail = b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
        fmt += struct.pack("<HHI", 22, bits, 0) + struct.pack("<H", fmt_tag) + guid_tail
    samples = bytearray()
    for i in range(frames):
        v = math.sin(2 * math.pi * 110 * i / rate) * 0.8
        for _ in range(channels):
            if fmt_tag == 3 and bits == 32:
                samples += struct.pack("<f", v)
            elif fmt_tag == 3 and bits == 64:
                samples += struct.pack("<d", v)
            elif bits == 8:
                samples += bytes([int(128 + v * 127)])
            elif bits == 16:
                samples += struct.pack("<h", int(v * 32767))
            elif bits == 24:
                samples += struct.pack("<i", int(v * 8388607))[:3]
            else:
                samples += struct.pack("<i", int(v * 2147483647))
    body = chunk(b"fmt ", fmt) + extra
    if data_size is None:
        body += chunk(b"data", bytes(samples))
    else:
        # A size field that does not match the bytes there (a recorder cut off).
        body += b"data" + struct.pack("<I", data_size) + bytes(samples)
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body


def wav_seeds():
    t = "fuzz_wav"
    out(t, "pcm16-mono-44100.wav", wav(44100, 1, 16, 200))
    out(t, "pcm8-stereo-22050.wav", wav(22050, 2, 8, 120))
    out(t, "pcm24-mono-48000.wav", wav(48000, 1, 24, 150))
    out(t, "pcm32-stereo-96000.wav", wav(96000, 2, 32, 100))
    out(t, "float32-mono-8000.wav", wav(8000, 1, 32, 100, fmt_tag=3))
    out(t, "float64-mono-16000.wav", wav(16000, 1, 64, 60, fmt_tag=3))
    out(t, "extensible-16-stereo.wav", wav(44100, 2, 16, 80, extensible=True))
    out(t, "list-chunk-odd.wav", wav(44100, 1, 16, 50, extra=chunk(b"LIST", b"INFOabc")))
    # Hostile shapes: a rate a recording cannot have, a data size of 0 and one past the end.
    out(t, "rate-1hz.wav", wav(1, 1, 16, 400))
    out(t, "data-size-zero.wav", wav(44100, 1, 16, 64, data_size=0))
    out(t, "data-size-past-end.wav", wav(44100, 1, 16, 64, data_size=0x7FFFFFF0))


# --- PNG and JPEG ------------------------------------------------------------------------

def png(width, height, colour_type=6, rows=None, claim=None):
    channels = {0: 1, 2: 3, 6: 4}[colour_type]
    if rows is None:
        rows = b"".join(b"\0" + bytes((x * 37 + y * 11 + c * 70) & 0xFF for x in range(width) for c in range(channels))
                        for y in range(height))
    cw, ch = claim or (width, height)

    def pchunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", cw, ch, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + pchunk(b"IHDR", ihdr) + pchunk(b"IDAT", zlib.compress(rows, 9)) + pchunk(b"IEND", b"")


def ppm(width, height):
    pixels = bytes((x * 23 + y * 5 + c * 90) & 0xFF for y in range(height) for x in range(width) for c in range(3))
    return b"P6\n%d %d\n255\n" % (width, height) + pixels


def image_seeds():
    t = "fuzz_image"
    out(t, "rgba-8x8.png", png(8, 8))
    out(t, "rgb-5x3.png", png(5, 3, colour_type=2))
    out(t, "grey-4x4.png", png(4, 4, colour_type=0))
    # A small file whose header claims a picture of gigabytes.
    out(t, "claims-huge.png", png(4, 4, rows=b"\0" * 4096, claim=(30000, 30000)))
    cjpeg = shutil.which("cjpeg")
    if not cjpeg:
        print("make_seeds: cjpeg not found, JPEG seeds left as they are", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.ppm")
        with open(src, "wb") as f:
            f.write(ppm(16, 12))
        for name, args in (("baseline-16x12.jpg", ["-quality", "60"]),
                           ("progressive-16x12.jpg", ["-quality", "60", "-progressive"]),
                           ("grey-16x12.jpg", ["-quality", "60", "-grayscale"])):
            data = subprocess.run([cjpeg, *args, src], check=True, capture_output=True).stdout
            out(t, name, data)


# --- MP3 ---------------------------------------------------------------------------------

def mp3_seeds():
    t = "fuzz_mp3"
    notes = os.path.join(ROOT, "assets", "notes")
    for name, length in (("A2.mp3", 3000), ("E4.mp3", 1500)):
        with open(os.path.join(notes, name), "rb") as f:
            data = f.read()
        # The start of one of the app's own note recordings: the gapless header and a few frames.
        out(t, "head-" + name, data[:length])


# --- Animation bundle --------------------------------------------------------------------

SVG = (b'<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">'
       b'<rect id="a" x="0" y="0" width="20" height="20" fill="#f00"/>'
       b'<circle id="b" cx="30" cy="10" r="8" fill="#0f0"/></svg>')
MANIFEST = (b'{"version": 1, "clips": {"Box": {"svg": "art.svg", "frames": [{"layer": "a", "label": "up"},'
            b' {"layer": "b"}], "children": [{"name": "b"}, {"name": "a", "anchor": true},'
            b' {"name": "t", "text": {"box": [2, 2, 30, 10], "size": 8, "color": "#FFFFFF", "text": "A4"}}]}}}')
HUGE_TEXT = (b'{"version": 1, "clips": {"T": {"svg": "art.svg", "children": [{"name": "t", "text":'
             b' {"box": [0, 0, 1000000, 1000000], "size": 12, "text": "x"}}]}}}')


def anim_seeds():
    t = "fuzz_anim"
    # Even first byte: manifest, a zero byte, then the SVG; the fuzzer zips them.
    out(t, "split-box", b"\0" + MANIFEST + b"\0" + SVG)
    out(t, "split-huge-text", b"\0" + HUGE_TEXT + b"\0" + SVG)
    # Odd first byte: the zip itself.
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "b.zip")
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in (("manifest.json", MANIFEST), ("art.svg", SVG)):
                # A fixed time stamp keeps the seed the same on every run.
                z.writestr(zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)
        with open(path, "rb") as f:
            out(t, "zip-box", b"\1" + f.read())


if __name__ == "__main__":
    wav_seeds()
    image_seeds()
    mp3_seeds()
    anim_seeds()
