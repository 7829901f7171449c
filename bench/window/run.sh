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
#   STATES (default "home tuner-silent tuner-ring tuner-pluck chords chords-fling metronome"),
#   STAGES (default "720x1280"; also "1280x720" and "1536x2048@264": WxH[@DPI]).
# tuner-ring hears make_mic.py's synthetic A string, tuner-pluck the app's own guitar notes
# (make_plucks.py, which needs mpg123).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
label=${1:?usage: run.sh LABEL [BINARY]}
bin=${2:-$repo/build/src/tuner}
renderers=${RENDERERS:-gl software}
repeat=${REPEAT:-3}
measure=${MEASURE_S:-10}
states=${STATES:-home tuner-silent tuner-ring tuner-pluck chords chords-fling metronome}
stages=${STAGES:-720x1280}
for tool in Xvfb xdotool python3 mpg123; do
  command -v $tool >/dev/null || { echo "$tool is not installed (apt-get install xvfb xdotool mpg123)" >&2; exit 1; }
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
python3 "$here/make_plucks.py" "$work/pluck.wav" "$repo/assets/notes" 120

# Where each layout puts what the bench touches, in stage units: the notice's Continue, the
# home screen's tuner, chords and metronome, the metronome's start, and the chord list's
# fling (x, the upper and the lower end of the drag).
layout() {
  case $1 in
    720x1280) echo "359,943 239,800 479,800 239,510 359,730 420 350 1050" ;;
    1280x720) echo "639,529 519,520 759,520 519,240 639,450 700 200 650" ;;
    1536x2048) echo "766,1422 644,1194 891,1194 644,904 766,1116 766 600 1600" ;;
    *) echo "no layout known for stage $1" >&2; exit 2 ;;
  esac
}
# A display of its own; 1280x1024 gives the 720x1280 stage a 529x942 window.
disp=:$((90 + $$ % 100))
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$disp
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 2

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
frames_now() { sed -n 's/^display: \([0-9]*\) frames drawn.*/\1/p' "$1" | tail -n 1; }
# A stage point X,Y to the window: the stage (sw x sh) letterboxed into the window.
to_window() {
  geo=$(xdotool getwindowgeometry --shell "$wid")
  ww=$(echo "$geo" | sed -n 's/^WIDTH=//p'); wh=$(echo "$geo" | sed -n 's/^HEIGHT=//p')
  awk -v p="$1" -v sw="$sw" -v sh="$sh" -v w="$ww" -v h="$wh" 'BEGIN {
    split(p, xy, ","); s = w / sw; if (h / sh < s) s = h / sh
    printf "%d %d", (w - sw * s) / 2 + xy[1] * s, (h - sh * s) / 2 + xy[2] * s }'
}
click() { xdotool mousemove --window "$wid" $(to_window "$1") click 1; }
# A quick drag through the chord list from stage y FROM to TO, released while moving.
fling() {
  xdotool mousemove --window "$wid" $(to_window "$fling_x,$1") mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$wid" $(to_window "$fling_x,$(( $1 + ($2 - $1) * step / 6 ))")
    sleep 0.01
  done
  xdotool mouseup 1
}

out=$here/$label.tsv
printf 'stage\tstate\trenderer\trun\tcpu_pct\tframes_per_s\tms_cpu_per_frame\tpeak_rss_mb\trenderer_used\n' > "$out"
takes_renderer=no
"$bin" --help 2>&1 | grep -q -- '--renderer' && takes_renderer=yes

for stage in $stages; do
  size=${stage%@*}; dpi=320
  [ "$size" != "$stage" ] && dpi=${stage#*@}
  sw=${size%x*}; sh=${size#*x}
  set -- $(layout "$size")
  at_continue=$1 at_tuner=$2 at_chords=$3 at_metronome=$4 at_play=$5 fling_x=$6 fling_top=$7 fling_bottom=$8
for state in $states; do
  for renderer in $renderers; do
    for run in $(seq "$repeat"); do
      mic=$work/ring.wav
      [ "$state" = tuner-silent ] && mic=$work/silence.wav
      [ "$state" = tuner-pluck ] && mic=$work/pluck.wav
      stage_args="--stage $size --dpi $dpi"
      rm -rf "$work/storage"
      log=$work/app.log
      if [ $takes_renderer = yes ]; then
        TUNER_FRAME_STATS=1 "$bin" --renderer "$renderer" $stage_args --storage-dir "$work/storage" --app-dir "$repo" \
          --mic-file "$mic" 2>"$log" &
      elif [ "$stage" != 720x1280 ]; then
        echo "$bin takes no --renderer; it is measured on the default stage only" >&2; exit 1
      elif [ "$renderer" = software ]; then
        SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 TUNER_FRAME_STATS=1 \
          "$bin" --storage-dir "$work/storage" --app-dir "$repo" --mic-file "$mic" 2>"$log" &
      else
        TUNER_FRAME_STATS=1 "$bin" --storage-dir "$work/storage" --app-dir "$repo" --mic-file "$mic" 2>"$log" &
      fi
      app_pid=$!
      wid=$(xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1)
      sleep 7.5                 # the loading bar, then the privacy notice
      click "$at_continue"      # its Continue button
      sleep 1.5
      case $state in
        tuner-*) click "$at_tuner" ;;
        chords*) click "$at_chords" ;;
        metronome) click "$at_metronome" ;;
      esac
      sleep 3
      [ "$state" = metronome ] && { click "$at_play"; sleep 2; }
      c0=$(cpu_ticks "$app_pid"); f0=$(frames_now "$log"); t0=$(date +%s.%N)
      if [ "$state" = chords-fling ]; then
        end=$(awk -v t="$t0" -v m="$measure" 'BEGIN { printf "%d", t + m }')
        dir=-1
        while [ "$(date +%s)" -lt "$end" ]; do
          if [ $dir = -1 ]; then fling "$fling_bottom" "$fling_top"; dir=1; else fling "$fling_top" "$fling_bottom"; dir=-1; fi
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
      awk -v st="$stage" -v s="$state" -v r="$renderer" -v n="$run" -v c0="$c0" -v c1="$c1" -v f0="${f0:-0}" -v f1="${f1:-0}" \
          -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v rss="$rss" -v used="${used:-?}" 'BEGIN {
        secs = t1 - t0; cpu = (c1 - c0) / hz; frames = f1 - f0
        perframe = frames > 0 ? sprintf("%.1f", 1000 * cpu / frames) : "-"
        printf "%s\t%s\t%s\t%d\t%.0f\t%.1f\t%s\t%s\t%s\n", st, s, r, n, 100 * cpu / secs, frames / secs, perframe, rss, used }' >> "$out"
      tail -n 1 "$out"
    done
  done
done
done

python3 "$here/report.py" "$here"
