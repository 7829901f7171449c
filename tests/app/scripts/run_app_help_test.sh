#!/usr/bin/env bash
# scripts/run-app --help prints the usage (the app's own options when it is built) and
# neither installs packages nor builds: the tools that would do so are replaced by ones
# that only note that they were called.
set -euo pipefail
root=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
for tool in apt-get sudo dpkg npm cmake ninja; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 1\n' "$tool" "$tmp" > "$tmp/bin/$tool"
  chmod +x "$tmp/bin/$tool"
done
fail() { echo "FAIL: $*"; exit 1; }

# Not built yet.
PATH="$tmp/bin:$PATH" BUILD_DIR="$tmp/none" bash "$root/scripts/run-app" --help > "$tmp/out" 2>&1 \
  || fail "status $? without a build: $(cat "$tmp/out")"
grep -q "usage: scripts/run-app" "$tmp/out" || fail "no usage: $(cat "$tmp/out")"
[ ! -e "$tmp/calls" ] || fail "called: $(cat "$tmp/calls")"

# Built: the app's own options follow.
PATH="$tmp/bin:$PATH" BUILD_DIR="$build" bash "$root/scripts/run-app" --help > "$tmp/out" 2>&1 \
  || fail "status $? with a build: $(cat "$tmp/out")"
grep -q "usage: tuner" "$tmp/out" || fail "no app usage: $(cat "$tmp/out")"
[ ! -e "$tmp/calls" ] || fail "called: $(cat "$tmp/calls")"
echo "ok"
