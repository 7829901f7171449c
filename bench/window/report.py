#!/usr/bin/env python3
"""Rebuilds bench/window/RESULTS.md from the LABEL.tsv files that run.sh writes: per state and
renderer, the median of the runs with their range. Notes below "<!-- notes -->" are kept."""
import csv
import datetime
import os
import statistics
import sys

STATES = {
    "home": "home, idle",
    "tuner-silent": "tuner, microphone hearing silence",
    "tuner-ring": "tuner, a ringing A string",
    "chords": "chord library at rest",
    "chords-fling": "chord list flung up and down",
    "metronome": "metronome running (60 bpm)",
}
ORDER = ["before", "after"]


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


def main():
    here = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    labels = sorted((f[:-4] for f in os.listdir(here) if f.endswith(".tsv")),
                    key=lambda l: (ORDER.index(l) if l in ORDER else len(ORDER), l))
    rows = {}
    for label in labels:
        with open(os.path.join(here, label + ".tsv")) as f:
            for r in csv.DictReader(f, delimiter="\t"):
                rows.setdefault((r["state"], r["renderer"]), {}).setdefault(label, []).append(r)
    lines = [f"<!-- Made by bench/window/run.sh on {datetime.date.today()}. -->",
             "# The app in a real window (Xvfb, Mesa llvmpipe, no GPU)",
             "",
             "Whole process, all threads: CPU as a share of one core over 10 s per state "
             "(utime+stime from /proc/PID/stat), frames drawn per second (the display's own "
             "counter), CPU per drawn frame, and peak RSS (VmHWM) at the end of the state. "
             "Stage 720x1280 in a 529x942 window. Median of the runs, range in brackets.",
             ""]
    head = "| state | renderer | " + " | ".join(
        f"{l}: CPU % | {l}: frames/s | {l}: ms CPU/frame | {l}: peak RSS MB" for l in labels) + " |"
    lines += [head, "|" + "---|" * (2 + 4 * len(labels))]
    order = list(STATES)
    for (state, renderer) in sorted(rows, key=lambda k: (order.index(k[0]) if k[0] in order else 99, k[1])):
        cells = [STATES.get(state, state), renderer]
        for label in labels:
            rs = rows[(state, renderer)].get(label, [])
            cells += [spread([num(r["cpu_pct"]) for r in rs], "%.0f"),
                      spread([num(r["frames_per_s"]) for r in rs], "%.1f"),
                      spread([num(r["ms_cpu_per_frame"]) for r in rs], "%.1f"),
                      spread([num(r["peak_rss_mb"]) for r in rs], "%.0f")]
        lines.append("| " + " | ".join(cells) + " |")
    report = os.path.join(here, "RESULTS.md")
    notes = ""
    if os.path.exists(report):
        text = open(report).read()
        if "<!-- notes -->" in text:
            notes = text[text.index("<!-- notes -->"):]
    with open(report, "w") as f:
        f.write("\n".join(lines) + "\n\n" + (notes or "<!-- notes -->\n"))


if __name__ == "__main__":
    main()
