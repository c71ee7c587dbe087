#!/usr/bin/env bash
# Long runs of several programs writing one container or one preference
# file at once, each change acknowledged by the writer checked at the end.
# Not part of ctest: a run takes a few minutes.
#
#   tests/stress/containers.sh [BUILD_DIR] [SECONDS]
#
#   BUILD_DIR   a build folder holding tools/rsc and tests/resource/shared_writer
#               (default build/dev)
#   SECONDS     length of each of the two timed runs (default 60)
#   KOZ_STRESS_DRIVE=network   types the folder as a network drive (lock file
#               as well as the operating-system lock); default: what the
#               mount table says (a fixed drive under /tmp)
#
# The runs:
#   1. 12 rsc processes, each adding TEXT resources for SECONDS;
#   2. 10 library writers, each change inside SECURE/UNSECURE with a shared
#      counter incremented in the same lock, for SECONDS;
#   3. 2 processes, each writing its own preference key 500 times.
# Prints acknowledged, lost and other-content figures; exits 1 if anything
# acknowledged is lost.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
seconds=${2:-60}
rsc=$build/tools/rsc
writer=$build/tests/resource/shared_writer
for program in "$rsc" "$writer"; do
  [ -x "$program" ] || {
    echo "containers.sh: no $program (build the tree first)" >&2
    exit 2
  }
done
work=$(mktemp -d /tmp/koz-stress-XXXXXX)
trap 'rm -rf "$work"' EXIT
suffix=
[ "${KOZ_STRESS_DRIVE:-}" = network ] && suffix=":network"
export KOZ_DRIVES="C=/,S=$work$suffix"
echo "folder $work, drive kind: $("$writer" kind "$work/X.RES")"
failed=0

echo "1. 12 rsc processes adding for $seconds s"
mkdir "$work/rsc"
pids=()
for w in $(seq 1 12); do
  (
    end=$((SECONDS + seconds))
    n=0
    while [ "$SECONDS" -lt "$end" ]; do
      n=$((n + 1))
      if "$rsc" add "$work/RSC.RES" TEXT $((w * 1000000 + n)) --text "rsc $w $n" >/dev/null 2>>"$work/rsc/$w.err"; then
        echo "text $w $n" >>"$work/rsc/$w.acks"
      fi
    done
  ) &
  pids+=($!)
done
wait "${pids[@]}"
echo "   $("$writer" verify "$work/RSC.RES" "$work"/rsc/*.acks || true)"
cat "$work"/rsc/*.err | sort | uniq -c | sort -rn | head -n 3 | sed 's/^/   rsc said: /'
"$writer" verify "$work/RSC.RES" "$work"/rsc/*.acks >/dev/null || failed=1
"$rsc" check "$work/RSC.RES" | tail -n 1 | sed 's/^/   rsc check: /'

echo "2. 10 library writers with SECURE/UNSECURE for $seconds s"
mkdir "$work/lib"
pids=()
for w in $(seq 1 10); do
  "$writer" write "$work/LIB.RES" "$w" "$seconds" >"$work/lib/$w.acks" 2>"$work/lib/$w.err" &
  pids+=($!)
done
wait "${pids[@]}" || failed=1
echo "   $("$writer" verify "$work/LIB.RES" "$work"/lib/*.acks || true)"
"$writer" verify "$work/LIB.RES" "$work"/lib/*.acks >/dev/null || failed=1
"$rsc" check "$work/LIB.RES" | tail -n 1 | sed 's/^/   rsc check: /'

echo "3. 2 processes writing their own preference key 500 times"
pids=()
for w in 1 2; do
  "$writer" preferences "$work/shared.ini" "$w" 500 >"$work/pref$w.out" &
  pids+=($!)
done
wait "${pids[@]}" || failed=1
for w in 1 2; do
  kept=$(sed -n "s/^Key$w=//p" "$work/shared.ini")
  echo "   writer $w: $(cut -d' ' -f3 "$work/pref$w.out") of 500 writes acknowledged, value kept ${kept:-none} (500 expected)"
  [ "$kept" = 500 ] || failed=1
done

[ "$failed" -eq 0 ] && echo "nothing acknowledged was lost" || echo "ACKNOWLEDGED CHANGES WERE LOST"
exit "$failed"
