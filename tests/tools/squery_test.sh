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

# A word cut by every possible piece boundary of a long piped text is
# counted once each time: "storm " repeated, 200,000 times (1.2 MB).
expect long_stdin 0 '(standard input): "storm" 200000' -- -c 'exactly 200000 storm' < <(yes 'storm' | head -n 200000 | tr '\n' ' ')

# The text is read in pieces: memory stays the same for a text 64 times
# larger (peak resident sets from GNU time, where it is installed).
if [ -x /usr/bin/time ]; then
  head -c 1000000 /dev/zero | tr '\0' 'a' >small.txt
  for i in $(seq 64); do cat small.txt; done >large.txt
  small_kb=$(/usr/bin/time -f %M "$squery" 'morethan 3 ab' small.txt 2>&1 >/dev/null | tail -n 1)
  large_kb=$(/usr/bin/time -f %M "$squery" 'morethan 3 ab' large.txt 2>&1 >/dev/null | tail -n 1)
  if [ $((large_kb - small_kb)) -gt 16384 ]; then
    echo "FAILED memory: ${small_kb} kB for 1 MB, ${large_kb} kB for 64 MB"
    failures=$((failures + 1))
  fi
else
  echo "squery: GNU time is missing, the memory check is skipped"
fi

[ "$failures" = 0 ] && echo "squery: all checks passed"
exit "$failures"
