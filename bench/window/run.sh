#!/bin/sh
# What the app costs a user's machine in a real window: runs the built app under Xvfb (no
# GPU, so GL is Mesa's llvmpipe) with a microphone file, drives it with xdotool into each
# state, and reads the whole process (all threads) from /proc: CPU over MEASURE_S seconds
# per state from utime+stime, and peak RSS (VmHWM) at the end of the state. Frames are
# counted by the app itself (TUNER_FRAME_STATS=1 prints its frame counter once a second).
#
#   bench/window/run.sh LABEL [BINARY]
#
# LABEL names the column ("before", "after"); the figures go to bench/window/LABEL.tsv and
# bench/window/RESULTS.md is rebuilt from every LABEL.tsv there (notes below the
# "<!-- notes -->" line are kept). BINARY defaults to build/src/tuner. A binary without
# --renderer gets its renderer from SDL's own hints instead.
#   RENDERERS (default "gl software"), REPEAT (default 3), MEASURE_S (default 10),
#   STATES (default "home tuner-silent tuner-ring chords chords-fling metronome").
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
label=${1:?usage: run.sh LABEL [BINARY]}
bin=${2:-$repo/build/src/tuner}
renderers=${RENDERERS:-gl software}
repeat=${REPEAT:-3}
measure=${MEASURE_S:-10}
states=${STATES:-home tuner-silent tuner-ring chords chords-fling metronome}
for tool in Xvfb xdotool python3; do
  command -v $tool >/dev/null || { echo "$tool is not installed (apt-get install xvfb xdotool)" >&2; exit 1; }
done
[ -x "$bin" ] || { echo "no app binary at $bin" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

python3 "$here/make_mic.py" "$work/silence.wav" silence 120
python3 "$here/make_mic.py" "$work/ring.wav" ring 120

# A display of its own; 1280x1024 gives the 720x1280 stage a 529x942 window.
disp=:$((90 + $$ % 100))
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$disp
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 2

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
frames_now() { sed -n 's/^display: \([0-9]*\) frames drawn.*/\1/p' "$1" | tail -n 1; }
# A stage point to the window: the 720x1280 stage letterboxed into the window.
click() {
  geo=$(xdotool getwindowgeometry --shell "$wid")
  ww=$(echo "$geo" | sed -n 's/^WIDTH=//p'); wh=$(echo "$geo" | sed -n 's/^HEIGHT=//p')
  set -- $(awk -v x="$1" -v y="$2" -v w="$ww" -v h="$wh" 'BEGIN {
    s = w / 720; if (h / 1280 < s) s = h / 1280
    printf "%d %d", (w - 720 * s) / 2 + x * s, (h - 1280 * s) / 2 + y * s }')
  xdotool mousemove --window "$wid" "$1" "$2" click 1
}
# A quick upward drag through the chord list, released while moving.
fling() {
  geo=$(xdotool getwindowgeometry --shell "$wid")
  ww=$(echo "$geo" | sed -n 's/^WIDTH=//p')
  s=$(awk -v w="$ww" 'BEGIN { print w / 720 }')
  x=$(awk -v s="$s" 'BEGIN { printf "%d", 420 * s }')
  y=$(awk -v s="$s" -v y="$1" 'BEGIN { printf "%d", y * s }')
  xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
  for step in 1 2 3 4 5 6; do
    y=$(awk -v y="$y" -v d="$2" -v s="$s" 'BEGIN { printf "%d", y + d * s / 6 }')
    xdotool mousemove --window "$wid" "$x" "$y"
    sleep 0.01
  done
  xdotool mouseup 1
}

out=$here/$label.tsv
printf 'state\trenderer\trun\tcpu_pct\tframes_per_s\tms_cpu_per_frame\tpeak_rss_mb\trenderer_used\n' > "$out"
takes_renderer=no
"$bin" --help 2>&1 | grep -q -- '--renderer' && takes_renderer=yes

for state in $states; do
  for renderer in $renderers; do
    for run in $(seq "$repeat"); do
      mic=$work/ring.wav
      [ "$state" = tuner-silent ] && mic=$work/silence.wav
      rm -rf "$work/storage"
      log=$work/app.log
      if [ $takes_renderer = yes ]; then
        TUNER_FRAME_STATS=1 "$bin" --renderer "$renderer" --storage-dir "$work/storage" --app-dir "$repo" \
          --mic-file "$mic" 2>"$log" &
      elif [ "$renderer" = software ]; then
        SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 TUNER_FRAME_STATS=1 \
          "$bin" --storage-dir "$work/storage" --app-dir "$repo" --mic-file "$mic" 2>"$log" &
      else
        TUNER_FRAME_STATS=1 "$bin" --storage-dir "$work/storage" --app-dir "$repo" --mic-file "$mic" 2>"$log" &
      fi
      app_pid=$!
      wid=$(xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1)
      sleep 7.5                 # the loading bar, then the privacy notice
      click 359 943             # its Continue button
      sleep 1.5
      case $state in
        tuner-*) click 239 800 ;;
        chords*) click 479 800 ;;
        metronome) click 239 510 ;;
      esac
      sleep 3
      [ "$state" = metronome ] && { click 359 730; sleep 2; }
      c0=$(cpu_ticks "$app_pid"); f0=$(frames_now "$log"); t0=$(date +%s.%N)
      if [ "$state" = chords-fling ]; then
        end=$(awk -v t="$t0" -v m="$measure" 'BEGIN { printf "%d", t + m }')
        dir=-1
        while [ "$(date +%s)" -lt "$end" ]; do
          if [ $dir = -1 ]; then fling 1050 -700; dir=1; else fling 350 700; dir=-1; fi
          sleep 0.8
        done
      else
        sleep "$measure"
      fi
      c1=$(cpu_ticks "$app_pid"); f1=$(frames_now "$log"); t1=$(date +%s.%N)
      rss=$(awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$app_pid/status")
      used=$(sed -n 's/^display: .*(\(.*\))$/\1/p' "$log" | tail -n 1)
      kill "$app_pid" 2>/dev/null || true
      wait "$app_pid" 2>/dev/null || true
      app_pid=
      awk -v s="$state" -v r="$renderer" -v n="$run" -v c0="$c0" -v c1="$c1" -v f0="${f0:-0}" -v f1="${f1:-0}" \
          -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v rss="$rss" -v used="${used:-?}" 'BEGIN {
        secs = t1 - t0; cpu = (c1 - c0) / hz; frames = f1 - f0
        perframe = frames > 0 ? sprintf("%.1f", 1000 * cpu / frames) : "-"
        printf "%s\t%s\t%d\t%.0f\t%.1f\t%s\t%s\t%s\n", s, r, n, 100 * cpu / secs, frames / secs, perframe, rss, used }' >> "$out"
      tail -n 1 "$out"
    done
  done
done

python3 "$here/report.py" "$here"
