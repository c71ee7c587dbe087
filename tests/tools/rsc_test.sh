#!/usr/bin/env bash
# The rsc tool end to end, in a temporary folder: each command, its output
# and its exit status.
set -euo pipefail
rsc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
expect() { # expect STATUS command...
  local want=$1
  shift
  set +e
  "$@" >out.txt 2>err.txt
  local got=$?
  set -e
  if [ "$got" -ne "$want" ]; then
    echo "FAILED (status $got, wanted $want): $*"
    cat out.txt err.txt
    failures=$((failures + 1))
  fi
}
contains() { grep -q -- "$1" out.txt || { echo "FAILED: output lacks '$1'"; cat out.txt; failures=$((failures + 1)); }; }

expect 0 "$rsc" --help
contains "rsc list C"
expect 2 "$rsc"
expect 2 "$rsc" frobnicate c.res
expect 2 "$rsc" add c.res PICT notanumber --text x
expect 1 "$rsc" list missing.res

seq 1 5000 >numbers.txt
expect 0 "$rsc" add c.res TEXT 1 numbers.txt --lzw
expect 0 "$rsc" add c.res PICT 7 --text "a picture"
expect 2 "$rsc" add c.res PICT2 1 --text "digits are no letters"
expect 2 "$rsc" add c.res "" 1 --text "an empty type name"
expect 1 "$rsc" add nowhere/c.res TEXT 1 --text "x"
grep -q "no such folder" err.txt || { echo "FAILED: a missing folder is not named"; cat err.txt; failures=$((failures + 1)); }
expect 1 "$rsc" list .
expect 0 "$rsc" --help
contains "not encryption"
expect 0 "$rsc" list c.res
contains "TEXT *1"
contains "lzw"
contains "2 resources, 2 types"
expect 0 "$rsc" get c.res TEXT 1 back.txt
cmp numbers.txt back.txt
expect 0 "$rsc" get c.res PICT 7
contains "a picture"
expect 1 "$rsc" get c.res PICT 8
expect 0 "$rsc" check c.res
contains "agree"
# Names are taken from where rsc runs, wherever the container lies.
mkdir -p sub
expect 0 "$rsc" add sub/d.res TEXT 1 numbers.txt
expect 0 "$rsc" get sub/d.res TEXT 1 here.txt
cmp numbers.txt here.txt

expect 0 "$rsc" rename c.res PICT 7 ICON 3
expect 1 "$rsc" get c.res PICT 7
expect 0 "$rsc" remove c.res TEXT 1
expect 1 "$rsc" remove c.res TEXT 1
expect 0 "$rsc" add c.res TEXT 2 --text "behind the gap"
expect 1 "$rsc" add c.res TEXT 2 --text "behind the gap, now longer than before"
grep -q "exists already" err.txt || { echo "FAILED: no word on an existing resource"; failures=$((failures + 1)); }
expect 0 "$rsc" add c.res TEXT 2 --text "behind the gap, now longer than before" --replace
# The summary's figures come from one look at the file: the two slots freed
# by the removal and the replacement, records included, are what compaction
# can take back.
expect 0 "$rsc" list c.res
contains "2 resources, 2 types, 4 slots, 11509 bytes reclaimable by compaction"
expect 0 "$rsc" compact c.res --threshold 0
contains "recovered"
expect 0 "$rsc" check c.res

# A damaged slot: a reserved byte of the first record set. The stored map
# still reads; the scan stops there, and check says so.
cp c.res damaged.res
printf '\x01' | dd of=damaged.res bs=1 seek=$((256 + 26)) conv=notrunc status=none
expect 1 "$rsc" check damaged.res
contains "only in the map"

cp "$(type -P true)" program
chmod +x program
expect 0 "$rsc" bind program c.res bound
./bound
expect 0 "$rsc" get bound ICON 3
contains "a picture"
expect 1 "$rsc" add bound ICON 4 --text "refused"

printf 'secret\n' | "$rsc" password c.res
expect 1 "$rsc" list c.res
grep -q "needs its password" err.txt || { echo "FAILED: a missing password is not named"; cat err.txt; failures=$((failures + 1)); }
RSC_PASSWORD=wrong expect 1 "$rsc" list c.res
grep -q "password given is wrong" err.txt || { echo "FAILED: a wrong password is not named"; cat err.txt; failures=$((failures + 1)); }
RSC_PASSWORD=SECRET expect 0 "$rsc" list c.res
printf 'Secret\n' >pw.txt
expect 0 "$rsc" list c.res --password-file pw.txt
printf 'secret\n' | "$rsc" --password-stdin list c.res >out.txt || { echo "FAILED: --password-stdin"; failures=$((failures + 1)); }
contains "resources"

# A container cut short is listed as far as it can be read, reported as
# damaged, and left as it is; check --repair rewrites it.
"$rsc" add cut.res TEXT 1 numbers.txt
"$rsc" add cut.res TEXT 2 numbers.txt
head -c 30000 cut.res >short.res
cp short.res short.before
expect 1 "$rsc" list short.res
contains "1 resources"
cmp short.res short.before || { echo "FAILED: list changed a damaged container"; failures=$((failures + 1)); }
expect 1 "$rsc" check short.res
cmp short.res short.before || { echo "FAILED: check changed a damaged container"; failures=$((failures + 1)); }
expect 1 "$rsc" add short.res TEXT 3 --text x
cmp short.res short.before || { echo "FAILED: add changed a damaged container"; failures=$((failures + 1)); }
expect 0 "$rsc" check short.res --repair
contains "repaired"
expect 0 "$rsc" check short.res
# Two slots for one resource (a change cut short): reported as damage, and
# the repair keeps the newer copy.
"$rsc" add dup.res DATA 1 --text aaaa
sleep 1
"$rsc" add dup.res DATA 2 --text bbbb
printf '\x01' | dd of=dup.res bs=1 seek=$((256 + 36 + 16)) conv=notrunc status=none
printf '\x00\x00\x00\x00' | dd of=dup.res bs=1 seek=6 conv=notrunc status=none
expect 1 "$rsc" check dup.res
contains "duplicate slot"
expect 0 "$rsc" check dup.res --repair
expect 0 "$rsc" check dup.res
expect 0 "$rsc" get dup.res DATA 1
contains "bbbb"
expect 0 "$rsc" list dup.res
contains "1 resources"
head -c 6 cut.res >six.res
expect 1 "$rsc" list six.res
[ "$(stat -c %s six.res)" -eq 6 ] || { echo "FAILED: a 6-byte header was rewritten"; failures=$((failures + 1)); }
: >zero.res
expect 1 "$rsc" list zero.res
[ "$(stat -c %s zero.res)" -eq 0 ] || { echo "FAILED: an empty file was written"; failures=$((failures + 1)); }

printf '\x01\x02\x03\x04' >'c.re$'
expect 0 "$rsc" unlock c.res
contains "0x04030201"
# A lock of a process that has ended says so, and is removed without the
# container being opened.
sleep 0 & dead=$!
wait $dead
{ printf '\x05\x06\x07\x08'; printf '%s %s\n' "$dead" "$(hostname)"; } >'c.re$'
expect 0 "$rsc" unlock c.res
contains "process $dead on"
contains "no longer running"
[ ! -e 'c.re$' ] || { echo "FAILED: the lock file is still there"; failures=$((failures + 1)); }
expect 1 "$rsc" unlock c.res

# Eight rsc processes adding at once: every acknowledged resource is there.
acked=0
for p in 1 2 3 4 5 6 7 8; do
  ( for i in $(seq 1 25); do "$rsc" add many.res DATA $((p * 1000 + i)) --text "p$p i$i" >/dev/null 2>&1 && echo ok; done >"acks.$p" ) &
done
wait
acked=$(cat acks.* | wc -l)
listed=$("$rsc" list many.res | grep -c '^DATA')
[ "$acked" -eq 200 ] && [ "$listed" -eq 200 ] || { echo "FAILED: $acked acknowledged, $listed listed of 200"; failures=$((failures + 1)); }
expect 0 "$rsc" check many.res

[ "$failures" -eq 0 ] && echo "rsc: all passed"
exit "$failures"
