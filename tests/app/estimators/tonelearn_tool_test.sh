#!/usr/bin/env bash
# tonelearn on the last steps of the sweep: it hears its own tones through the
# estimators, trains, and writes both files into the folder given; a second run learns
# from the data it finds there; a broken file stops it with status 1 and stays as it was.
set -euo pipefail
tool=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" "$tmp/out" --from 598 > "$tmp/log" 2>&1 || fail "status $?: $(cat "$tmp/log")"
for f in trainData.json network.json; do [ -s "$tmp/out/$f" ] || fail "no $f"; done
grep -q "trained: " "$tmp/log" || fail "no training: $(cat "$tmp/log")"
# Each recorded input holds the three estimators' readings (kHz) of the tone sounding, 598
# to 600 Hz; autocorrelation and yin read it within 10 Hz but for a window or two where a
# tone starts or stops.
python3 - "$tmp/out/trainData.json" <<'PY' || fail "recorded data"
import json, sys
pairs = json.load(open(sys.argv[1]))
assert len(pairs) > 20, len(pairs)
for inp, out in pairs:
    assert len(inp) == 3 and len(out) == 1, (inp, out)
    assert out[0] in (0.598, 0.599, 0.6), out
for k in (0, 1):
    close = sum(abs(inp[k] - out[0]) < 0.01 for inp, out in pairs)
    assert close >= 0.9 * len(pairs), (k, close, len(pairs))
PY

"$tool" "$tmp/out" > "$tmp/log2" 2>&1 || fail "second run: $(cat "$tmp/log2")"
grep -q "recorded pairs: " "$tmp/log2" || fail "second run did not learn from the data"
grep -q "posted 0 peak lists" "$tmp/log2" || fail "second run swept again"

echo '[[1' > "$tmp/out/trainData.json"
status=0
"$tool" "$tmp/out" > "$tmp/log3" 2>&1 || status=$?
[ "$status" = 1 ] || fail "broken file: status $status"
grep -q "trainData.json is not valid JSON" "$tmp/log3" || fail "no message: $(cat "$tmp/log3")"
[ "$(cat "$tmp/out/trainData.json")" = "[[1" ] || fail "broken file changed"
"$tool" > /dev/null 2>&1 && fail "no folder accepted" || true
echo ok
