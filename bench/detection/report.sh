# Sourced by the benchmarks' run.sh.
# write_report REPORT MADE_BY PART...: writes REPORT as a "Made by MADE_BY on <date>" line
# and the parts, each followed by a blank line; the hand-written notes (the analysis of the
# figures) below the "<!-- notes -->" line of the REPORT already there are kept.
write_report() {
  local report=$1 made_by=$2
  shift 2
  {
    echo "<!-- Made by $made_by on $(date -u +%Y-%m-%d). -->"
    for p in "$@"; do cat "$p"; echo; done
  } > "$report.tmp"
  if [ -f "$report" ] && grep -q '^<!-- notes -->' "$report"; then
    sed -n '/^<!-- notes -->/,$p' "$report" >> "$report.tmp"
  fi
  mv "$report.tmp" "$report"
  echo "wrote $report"
}
