#!/usr/bin/env bash
# Runs squery on small files in a scratch folder and checks its output and
# exit codes.
set -uo pipefail
squery=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'The flood came after the rain.\nA storm, a STORM.\n' >flood.txt
printf 'Sunny and dry all week.\n' >sunny.txt
printf 'storm storm storm storm\n' >storms.txt

failures=0
# expect NAME WANTED_STATUS WANTED_STDOUT -- squery arguments...
expect() {
  local name=$1 status=$2 want=$3
  shift 4
  local got rc
  got=$("$squery" "$@" 2>"$work/stderr")
  rc=$?
  if [ "$rc" != "$status" ] || [ "$got" != "$want" ]; then
    echo "FAILED $name: exit $rc (wanted $status), output:"
    printf '%s\n' "$got"
    echo "wanted:"
    printf '%s\n' "$want"
    cat "$work/stderr"
    failures=$((failures + 1))
  fi
}

expect matches 0 $'flood.txt\nstorms.txt' -- storm flood.txt sunny.txt storms.txt
expect inverted 0 'sunny.txt' -- -v storm flood.txt sunny.txt storms.txt
expect none 1 '' -- drought flood.txt sunny.txt
expect counts 0 'flood.txt: "storm" 2, "rain" 1' -- -c 'storm and not rain or all' flood.txt
expect counted_phrase 0 'storms.txt: "storm storm" 3' -- -c 'morethan 2 "storm storm"' storms.txt flood.txt
expect grouping 0 'flood.txt' -- 'flood but not (sunny or dry)' flood.txt sunny.txt
expect stdin 0 '(standard input)' -- 'exactly 2 storm' <flood.txt
expect dash_stdin 0 $'(standard input)\nstorms.txt' -- storm - storms.txt <flood.txt
expect invalid_query 2 '' -- 'storm rain' flood.txt
grep -q 'invalid query' "$work/stderr" && grep -q 'character 7' "$work/stderr" || {
  echo "FAILED invalid_query message:"; cat "$work/stderr"; failures=$((failures + 1)); }
expect unbalanced 2 '' -- '(storm' flood.txt
grep -q 'end of the query' "$work/stderr" || { echo "FAILED unbalanced message"; failures=$((failures + 1)); }
expect missing_file 2 'flood.txt' -- storm missing.txt flood.txt
grep -q '^squery: missing.txt: ' "$work/stderr" || { echo "FAILED missing_file message"; failures=$((failures + 1)); }
expect directory 2 '' -- storm .
expect no_query 2 '' --
expect unknown_option 2 '' -- -x storm flood.txt
expect help 0 "$("$squery" --help)" -- --help
"$squery" --help | grep -q 'morethan N X' || { echo "FAILED help text"; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "squery: all checks passed"
exit "$failures"
