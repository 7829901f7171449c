#!/bin/sh
# The analyze tool's peak RSS over long recordings of silence at --block 1 (a result
# block for every sample, the worst case): 60 s and LONG_S (default 3600, the longest
# recording it reads) seconds, as tab-separated lines and as --json --levels, whose output
# goes to /dev/null. Flat memory gives the same peak for both lengths. Prints table rows
# for bench/memory/RESULTS.md.
#   ANALYZE_BIN (default build/tools/analyze/analyze) is the binary measured.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
bin=${ANALYZE_BIN:-$repo/build/tools/analyze/analyze}
long_s=${LONG_S:-3600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$bin" ] || { echo "no analyze binary at $bin (build first)" >&2; exit 1; }

for s in 60 "$long_s"; do
  python3 - "$work/silence-$s.wav" "$s" <<'PY'
import sys, wave
w = wave.open(sys.argv[1], "wb")
w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
second = b"\0\0" * 44100
for _ in range(int(sys.argv[2])): w.writeframes(second)
w.close()
PY
done

echo "| recording | output | peak RSS (MB) | wall (s) |"
echo "|---|---|---|---|"
for s in 60 "$long_s"; do
  for mode in text json; do
    flags="--block 1"
    [ "$mode" = json ] && flags="$flags --json --levels"
    # shellcheck disable=SC2086
    /usr/bin/time -o "$work/time" -f '%M %e' "$bin" "$work/silence-$s.wav" $flags >/dev/null
    read -r kb secs <"$work/time"
    echo "| $s s of silence | $mode | $(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }') | $secs |"
  done
done
