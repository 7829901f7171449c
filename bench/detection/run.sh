#!/usr/bin/env bash
# Renders every string of the shipped guitar, bass and banjo tunings with fluidsynth and
# scores the app's pitch detection (and aubio's) on them.
#   bench/detection/run.sh           FluidR3 GM, writes bench/detection/RESULTS.md
#   bench/detection/run.sh --quick   TimGM6mb (small), writes <build>/detection-quick.md
# BUILD_DIR (default build-bench) is the build folder; renders stay inside it.
# JOBS (default 6) is the number of renders and scorings run at once.
# RENDER_ONLY=1 stops after rendering (bench/estimators/run.sh scores the same renders).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
quick=0
jobs=${JOBS:-6}
[ "${1:-}" = "--quick" ] && quick=1

if [ $quick = 1 ]; then
  fonts=(/usr/share/sounds/sf2/TimGM6mb.sf2)
  report=$build/detection-quick.md
else
  fonts=(/usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/TimGM6mb.sf2)
  report=$here/RESULTS.md
fi
for f in "${fonts[@]}"; do
  [ -f "$f" ] || { echo "missing sound font $f (WITH_ASSET_TOOLS=1 scripts/setup installs it)" >&2; exit 1; }
done
command -v fluidsynth >/dev/null || { echo "fluidsynth is not installed" >&2; exit 1; }

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNER_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bench_detection >/dev/null
bench=$build/bench/detection/bench_detection

parts=()
for font in "${fonts[@]}"; do
  name=$(basename "$font" .sf2)
  dir=$build/detection-renders/$name
  mkdir -p "$dir"
  "$bench" --list-strings > "$dir/strings.txt"
  python3 "$here/make_midi.py" --strings "$dir/strings.txt" --out "$dir"
  # Reverb and chorus off: the plucks are scored against their own partials.
  find "$dir" -name '*.mid' -print0 | xargs -0 -P "$jobs" -I{} sh -c '
    wav="${1%.mid}.wav"
    [ "$wav" -nt "$1" ] || fluidsynth -ni -q -R 0 -C 0 -r 44100 -F "$wav" "$2" "$1" >/dev/null 2>&1' _ {} "$font"
  [ "${RENDER_ONLY:-0}" = 1 ] && continue
  part=$build/detection-$name.md
  "$bench" --manifest "$dir/manifest.tsv" --renders "$dir" --out "$part" --title "Sound font $name" --threads "$jobs"
  parts+=("$part")
done
[ "${RENDER_ONLY:-0}" = 1 ] && { echo "rendered into $build/detection-renders"; exit 0; }

. "$here/report.sh"
write_report "$report" "bench/detection/run.sh$([ $quick = 1 ] && echo ' --quick')" "${parts[@]}"
