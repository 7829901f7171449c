#!/usr/bin/env python3
"""Rebuilds bench/window/RESULTS.md from the LABEL.tsv files that run.sh writes: per state and
renderer, the median of the runs with their range. Notes below "<!-- notes -->" are kept.
Files with a stage column (run.sh's STAGES) make a second table, per stage."""
import csv
import datetime
import os
import statistics
import sys

STATES = {
    "home": "home, idle",
    "tuner-silent": "tuner, microphone hearing silence",
    "tuner-ring": "tuner, a ringing A string",
    "tuner-pluck": "tuner, sampled guitar strings plucked in turn",
    "chords": "chord library at rest",
    "chords-fling": "chord list flung up and down",
    "metronome": "metronome running (60 bpm)",
}
ORDER = ["before", "after"]
STAGES = ["720x1280", "1280x720", "1536x2048@264"]
# The window each stage gets on run.sh's 1280x1024 screen.
WINDOWS = {"720x1280": "529x942", "1280x720": "1177x662", "1536x2048@264": "706x942"}


def num(v):
    try:
        return float(v)
    except ValueError:
        return None


def spread(values, fmt):
    vals = [v for v in values if v is not None]
    if not vals:
        return "-"
    med = statistics.median(vals)
    if len(vals) == 1 or min(vals) == max(vals):
        return fmt % med
    return (fmt % med) + " (" + (fmt % min(vals)) + "-" + (fmt % max(vals)) + ")"


def rank(v, known):
    return known.index(v) if v in known else len(known)


def table(here, labels, staged):
    rows = {}
    for label in labels:
        with open(os.path.join(here, label + ".tsv")) as f:
            for r in csv.DictReader(f, delimiter="\t"):
                key = (r["stage"],) if staged else ()
                rows.setdefault(key + (r["state"], r["renderer"]), {}).setdefault(label, []).append(r)
    head = "| " + ("stage | " if staged else "") + "state | renderer | " + " | ".join(
        f"{l}: CPU % | {l}: frames/s | {l}: ms CPU/frame | {l}: peak RSS MB" for l in labels) + " |"
    lines = [head, "|" + "---|" * (2 + staged + 4 * len(labels))]
    order = list(STATES)
    for key in sorted(rows, key=lambda k: ((rank(k[0], STAGES), k[0]) if staged else ()) +
                      (rank(k[-2], order), k[-1])):
        cells = ([key[0]] if staged else []) + [STATES.get(key[-2], key[-2]), key[-1]]
        for label in labels:
            rs = rows[key].get(label, [])
            cells += [spread([num(r["cpu_pct"]) for r in rs], "%.0f"),
                      spread([num(r["frames_per_s"]) for r in rs], "%.1f"),
                      spread([num(r["ms_cpu_per_frame"]) for r in rs], "%.1f"),
                      spread([num(r["peak_rss_mb"]) for r in rs], "%.0f")]
        lines.append("| " + " | ".join(cells) + " |")
    return lines


def main():
    here = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    labels = sorted((f[:-4] for f in os.listdir(here) if f.endswith(".tsv")),
                    key=lambda l: (ORDER.index(l) if l in ORDER else len(ORDER), l))

    def has_stage(label):
        with open(os.path.join(here, label + ".tsv")) as f:
            return "stage" in f.readline().rstrip("\n").split("\t")

    flat = [l for l in labels if not has_stage(l)]
    staged = [l for l in labels if has_stage(l)]
    staged.sort(key=lambda l: (not l.endswith("before"), l))
    lines = [f"<!-- Made by bench/window/run.sh on {datetime.date.today()}. -->",
             "# The app in a real window (Xvfb, Mesa llvmpipe, no GPU)",
             "",
             "Whole process, all threads: CPU as a share of one core over 10 s per state "
             "(utime+stime from /proc/PID/stat), frames drawn per second (the display's own "
             "counter), CPU per drawn frame, and peak RSS (VmHWM) at the end of the state. "
             "Median of the runs, range in brackets.",
             ""]
    if flat:
        lines += ["## Phone stage", "", "Stage 720x1280 in a 529x942 window.", ""] + table(here, flat, False) + [""]
    if staged:
        lines += ["## Stages", "",
                  "Windows on the 1280x1024 screen: " + ", ".join(f"{s} in {w}" for s, w in WINDOWS.items()) +
                  " (WxH@DPI; 320 DPI unless given).", ""] + table(here, staged, True) + [""]
    report = os.path.join(here, "RESULTS.md")
    notes = ""
    if os.path.exists(report):
        text = open(report).read()
        if "<!-- notes -->" in text:
            notes = text[text.index("<!-- notes -->"):]
    with open(report, "w") as f:
        f.write("\n".join(lines) + "\n" + (notes or "<!-- notes -->\n"))


if __name__ == "__main__":
    main()
