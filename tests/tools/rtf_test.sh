#!/usr/bin/env bash
# Runs the rtf tool on small texts in a scratch folder: standard input,
# pictures passed over or written, progress only on a terminal, exit codes.
set -uo pipefail
rtf=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAILED $1"
  failures=$((failures + 1))
}

printf '{\\rtf1 one\\line two\\cell three\\par {\\field{\\*\\fldinst HYPERLINK "x"}{\\fldrslt link}}}' >doc.rtf
want=$(printf 'one\ntwo\tthree\nlink')
[ "$("$rtf" text doc.rtf)" = "$want" ] || fail "text of a file"
[ "$("$rtf" text - <doc.rtf)" = "$want" ] || fail "text of the standard input"
[ "$(cat doc.rtf | "$rtf" text -)" = "$want" ] || fail "text of a pipe"
printf 'not rtf' | "$rtf" text - 2>err.txt
[ $? -eq 1 ] && grep -q "standard input is not an RTF text" err.txt || fail "standard input that is not RTF"
"$rtf" text missing.rtf 2>/dev/null
[ $? -eq 1 ] || fail "missing file"
"$rtf" --help | grep -q "standard input" || fail "--help names standard input"
"$rtf" text 2>/dev/null
[ $? -eq 2 ] || fail "usage"

# A picture: the text passes over it, pictures plays and writes it.
wmf=0100090000032a0000000000060000000000050000000c0264006400040000002d010000070000001b046400640000000000030000000000
printf '{\\rtf1 before{\\pict\\wmetafile8\\picwgoal300\\pichgoal150 %s}after}' "$wmf" >pict.rtf
[ "$("$rtf" text pict.rtf)" = "beforeafter" ] || fail "text around a picture"
mkdir out
"$rtf" pictures pict.rtf out | grep -q "20 x 10" || fail "picture played at its goal size"
[ -s out/picture-1.bmp ] || fail "picture written"

# Progress goes to a terminal only: never into a pipe or a file.
python3 -c "
import sys
sys.stdout.write('{\\\\rtf1 ' + 'word ' * 1200000 + '}')" >large.rtf
"$rtf" text large.rtf >large.txt 2>err.txt || fail "large text"
[ ! -s err.txt ] || fail "no progress line when standard error is no terminal"
if command -v script >/dev/null; then
  script -qec "'$rtf' text large.rtf >/dev/null" /dev/null >tty.txt 2>&1
  grep -q "rtf: .*% (" tty.txt || fail "progress line on a terminal"
  script -qec "'$rtf' --quiet text large.rtf >/dev/null" /dev/null >tty.txt 2>&1
  ! grep -q "%" tty.txt || fail "--quiet keeps the terminal quiet"
else
  echo "skipped the terminal checks: script (bsdutils) is not installed"
fi

[ $failures -eq 0 ] && echo "all rtf tool checks passed"
exit $((failures > 0))
