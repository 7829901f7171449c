#!/usr/bin/env bash
# Scores the detector's other estimators beside the app and aubio on the detection
# benchmark's renders, which bench/detection/run.sh makes (RENDER_ONLY=1).
#   bench/estimators/run.sh           FluidR3 GM and TimGM6mb, writes bench/estimators/RESULTS.md
#   bench/estimators/run.sh --quick   TimGM6mb only, writes <build>/estimators-quick.md
# BUILD_DIR (default build-bench) is the build folder; renders stay inside it. JOBS (default
# 4) renders and scorings run at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$repo/build-bench}
build=$BUILD_DIR
quick=0
[ "${1:-}" = "--quick" ] && quick=1

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNER_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j4 --target bench_detection bench_estimators >/dev/null
RENDER_ONLY=1 JOBS=${JOBS:-4} "$repo/bench/detection/run.sh" $([ $quick = 1 ] && echo --quick)

if [ $quick = 1 ]; then fonts=(TimGM6mb); report=$build/estimators-quick.md
else fonts=(FluidR3_GM TimGM6mb); report=$here/RESULTS.md; fi
parts=()
for name in "${fonts[@]}"; do
  dir=$build/detection-renders/$name
  part=$build/estimators-$name.md
  "$build/bench/estimators/bench_estimators" --manifest "$dir/manifest.tsv" --renders "$dir" --out "$part" \
    --title "Sound font $name" --threads "${JOBS:-4}"
  parts+=("$part")
done
. "$repo/bench/detection/report.sh"
write_report "$report" "bench/estimators/run.sh$([ $quick = 1 ] && echo ' --quick')" "${parts[@]}"
