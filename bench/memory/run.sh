#!/bin/sh
# The app's memory as a user's machine pays it: the peak RSS of a run through every screen
# (the tuner hearing a microphone file, the chord library with a strum, the metronome
# running), headless and in a real window under Xvfb, where the window run's resident
# memory is also broken down by mapping; then the peak RSS of headless runs with the
# metronome playing 1, 10 and 30 minutes of app time, which must not grow.
# Writes bench/memory/RESULTS.md; notes below the "<!-- notes -->" line are kept.
#   TUNER_BIN (default build/src/tuner) is the binary measured; LONG_MS (default 1800000)
#   the longest run's metronome time in ms of app time. Needs Xvfb for the window run (skipped without it).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
bin=${TUNER_BIN:-$repo/build/src/tuner}
long_ms=${LONG_MS:-1800000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$bin" ] || { echo "no app binary at $bin (build first)" >&2; exit 1; }

# Home after the privacy notice; the tuner with the microphone file for 11 s; the chord
# library, a chord's zoom and its strum; the metronome started at 41 s.
cat > "$work/tour.sh" <<TOUR
#!/bin/sh
store=\$1; shift
exec "$bin" --app-dir "$repo" --storage-dir "\$store" --mic-file "$repo/tests/fixtures/guitar-e2-swell.wav" \\
  --tap 6000:359,943 --tap 9000:240,800 --key 20000:back --tap 22000:480,800 --tap 26000:470,460 \\
  --tap 28000:585,720 --key 33000:back --key 35000:back --tap 37000:240,510 --tap 41000:359,730 "\$@"
TOUR
chmod +x "$work/tour.sh"
headless_kb=$(/usr/bin/time -f '%M' "$work/tour.sh" "$work/store-h" --headless --run-ms 60000 2>&1 >/dev/null | tail -1)

window_kb=skipped
window_table="(Xvfb is not installed)"
if command -v Xvfb >/dev/null; then
  disp=$(( 90 + $$ % 100 ))
  Xvfb ":$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY=":$disp" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$work/tour.sh" "$work/store-w" --run-ms 60000 \
    >/dev/null 2>&1 &
  app=$!
  sleep 57
  window_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$app/status")
  window_table=$(python3 "$here/smaps.py" "$app" 8)
  wait "$app" || true
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
fi

# Long runs: the virtual clock runs them as fast as the CPU allows, so rather than RSS
# over wall time, the peak RSS of runs whose metronome plays 1, 10 and LONG_MS/60000
# minutes: flat memory gives the same peak for each.
long=""
for m in 1 10 $((long_ms / 60000)); do
  kb=$(/usr/bin/time -f '%M' "$work/tour.sh" "$work/store-l$m" --headless --run-ms $((41000 + m * 60000)) \
    2>&1 >/dev/null | tail -1)
  long="$long| $m | $(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }') |
"
done

report=$here/RESULTS.md
{
  echo "<!-- Made by bench/memory/run.sh on $(date -u +%Y-%m-%d). -->"
  echo "# Memory"
  echo
  echo "## Peak RSS through every screen (60 s of app time)"
  echo
  echo "| run | peak RSS (MB) |"
  echo "|---|---|"
  echo "| headless | $(awk -v k="$headless_kb" 'BEGIN { printf "%.1f", k / 1024 }') |"
  echo "| window under Xvfb | $( [ "$window_kb" = skipped ] && echo skipped || awk -v k="$window_kb" 'BEGIN { printf "%.1f", k / 1024 }') |"
  echo
  echo "## The window run's resident memory by mapping, with the metronome running"
  echo
  echo "$window_table"
  echo
  echo "## Headless runs with the metronome playing (after the same tour)"
  echo
  echo "| metronome playing (min of app time) | peak RSS (MB) |"
  echo "|---|---|"
  printf '%s' "$long"
} > "$report.tmp"
if [ -f "$report" ] && grep -q '^<!-- notes -->' "$report"; then
  sed -n '/^<!-- notes -->/,$p' "$report" >> "$report.tmp"
fi
mv "$report.tmp" "$report"
echo "wrote $report"
