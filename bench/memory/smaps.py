#!/usr/bin/env python3
"""Resident memory of a running process by mapping: the heap, anonymous maps (thread
arenas, stacks, driver buffers) and each library, largest first.
Usage: smaps.py PID [N]"""
import collections
import sys


def breakdown(pid):
    total = collections.Counter()
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if "-" in parts[0] and len(parts) >= 5 and ":" in parts[3]:
                path = parts[5] if len(parts) > 5 else "[anon]"
                name = path.rsplit("/", 1)[-1]
                for prefix in ("libLLVM", "libgallium"):
                    if name.startswith(prefix):
                        name = prefix
            elif parts[0] == "Rss:":
                total[name] += int(parts[1])
    return total


if __name__ == "__main__":
    t = breakdown(sys.argv[1])
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    print("| mapping | RSS (MB) |\n|---|---|")
    for k, v in t.most_common(n):
        print(f"| {k} | {v / 1024:.1f} |")
    print(f"| everything | {sum(t.values()) / 1024:.1f} |")
