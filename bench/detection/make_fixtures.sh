#!/usr/bin/env bash
# Renders the sampled detection fixtures of tests/fixtures/ (FluidR3 GM steel-string guitar,
# mono, 16 bit, 22,050 Hz to keep them small; the tests read them at 44,100 Hz):
#   guitar-e2-swell.wav     E2 ringing; its envelope swells again 0.8 s after the attack
#   guitar-e2-then-e3.wav   E2 ringing, then E3 plucked softer at 1.3 s
# Needs fluidsynth, the FluidR3 sound font and sox (WITH_ASSET_TOOLS=1 scripts/setup).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/../../tests/fixtures" && pwd)
font=/usr/share/sounds/sf2/FluidR3_GM.sf2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$here" "$tmp" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import make_midi as mm
steel = 25
with open(sys.argv[2] + "/swell.mid", "wb") as f:
    f.write(mm.midi_file(steel, 0, [(0.5, 40, 100)], 8.0))
with open(sys.argv[2] + "/second.mid", "wb") as f:
    f.write(mm.midi_file(steel, 0, [(0.1, 40, 100), (1.3, 52, 60)], 2.4))
PY
for m in swell second; do
  fluidsynth -ni -q -R 0 -C 0 -r 44100 -F "$tmp/$m.wav" "$font" "$tmp/$m.mid" >/dev/null 2>&1
done
sox "$tmp/swell.wav" -c 1 -b 16 -r 22050 "$out/guitar-e2-swell.wav" trim 0.4 2.3
sox "$tmp/second.wav" -c 1 -b 16 -r 22050 "$out/guitar-e2-then-e3.wav" trim 0 2.4
echo "wrote $out/guitar-e2-swell.wav $out/guitar-e2-then-e3.wav"
