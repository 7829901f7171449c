#!/bin/sh
# The tuner screen's benchmarks: CPU per frame on both renderers (Google Benchmark), and
# the time from a pluck to the first frame that shows its note over the detection
# benchmark's FluidR3 renders of guitar and bass strings (rendered here when missing, the
# same way bench/detection/run.sh renders them). Writes bench/tuner/RESULTS.md; notes
# below the "<!-- notes -->" line are kept.
#   BUILD_DIR (default build-bench) is the build folder; renders stay inside it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
jobs=${JOBS:-4}
font=/usr/share/sounds/sf2/FluidR3_GM.sf2
command -v fluidsynth >/dev/null || { echo "fluidsynth is not installed" >&2; exit 1; }

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNER_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target bench_tuner bench_tuner_latency bench_detection >/dev/null

dir=$build/detection-renders/$(basename "$font" .sf2)
mkdir -p "$dir"
"$build/bench/detection/bench_detection" --list-strings > "$dir/strings.txt"
python3 "$repo/bench/detection/make_midi.py" --strings "$dir/strings.txt" --out "$dir"
# Only the guitar and bass renders are needed here.
awk -F '\t' '$2 ~ /^guitar/ || $2 == "bass" { print $1 }' "$dir/manifest.tsv" | sed 's/\.wav$/.mid/' |
  (cd "$dir" && xargs -P "$jobs" -I{} sh -c '
    wav="${1%.mid}.wav"
    [ "$wav" -nt "$1" ] || fluidsynth -ni -q -R 0 -C 0 -r 44100 -F "$wav" "$2" "$1" >/dev/null 2>&1' _ {} "$font")

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
frames=$("$build/bench/tuner/bench_tuner" --benchmark_format=console 2>/dev/null | grep '^BM_')
latency=$("$build/bench/tuner/bench_tuner_latency" --manifest "$dir/manifest.tsv" --renders "$dir")

report=$here/RESULTS.md
{
  echo "<!-- Made by bench/tuner/run.sh on $(date -u +%Y-%m-%d). -->"
  echo "# Tuner screen"
  echo
  echo "## CPU per frame, whole process with all its threads (1080 x 1920 stage, a note tracked and the bar moving)"
  echo
  echo '```'
  echo "$frames"
  echo '```'
  echo
  echo "## From the first sample of a pluck to the first frame that shows its note (FluidR3 renders)"
  echo
  echo "$latency"
} > "$report.tmp"
if [ -f "$report" ] && grep -q '^<!-- notes -->' "$report"; then
  sed -n '/^<!-- notes -->/,$p' "$report" >> "$report.tmp"
fi
mv "$report.tmp" "$report"
echo "wrote $report"
