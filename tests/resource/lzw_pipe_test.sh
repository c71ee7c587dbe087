#!/bin/bash
# lzw_pipe writes the block that TCOMPRESSION writes (lzw_pipe_library)
# whichever way it runs: in pieces between files, or in memory through pipes;
# reads standard input from where it stands; appends with >>; rewrites an
# incompressible block as stored; takes a failed output back; and refuses an
# input too large for the header's 32-bit length.
# Usage: lzw_pipe_test.sh LZW_PIPE LZW_PIPE_LIBRARY
set -u
pipe=$1
library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
same() { # what, expected file, actual file
    cmp -s "$2" "$3" || fail "$1: $(stat -c %s "$3") bytes differ from the expected $(stat -c %s "$2")"
}

python3 - "$work" <<'EOF'
import random, sys
work = sys.argv[1]
words = "the of resource and container slot map to a block is in compression dictionary".split()
def text(n, seed):
    r = random.Random(seed)
    s = []
    size = 0
    while size < n:
        w = r.choice(words) + ("\n" if r.random() < 0.1 else " ")
        s.append(w)
        size += len(w)
    return "".join(s).encode()[:n]
def noise(n, seed):
    return random.Random(seed).randbytes(n)
inputs = {
    "empty": b"",
    "short": text(1023, 1),
    "least": text(1024, 2),
    "text": text(600000, 3),
    "random": noise(300000, 4),
    "mixed": noise(20000, 5) + text(400000, 6),
    "repeat": b"a" * 300000,
}
for name, data in inputs.items():
    open("%s/%s" % (work, name), "wb").write(data)
EOF

for name in empty short least text random mixed repeat; do
    in=$work/$name
    "$library" -c < "$in" > "$work/$name.ref" || fail "$name: lzw_pipe_library -c"
    "$pipe" -c < "$in" > "$work/$name.cp" || fail "$name: file to file"
    same "$name: file to file" "$work/$name.ref" "$work/$name.cp"
    cat "$in" | "$pipe" -c | cat > "$work/$name.cp2" || fail "$name: pipe to pipe"
    same "$name: pipe to pipe" "$work/$name.ref" "$work/$name.cp2"
    "$pipe" -c < "$in" | cat > "$work/$name.cp3" || fail "$name: file to pipe"
    same "$name: file to pipe" "$work/$name.ref" "$work/$name.cp3"
    cat "$in" | "$pipe" -c > "$work/$name.cp4" || fail "$name: pipe to file"
    same "$name: pipe to file" "$work/$name.ref" "$work/$name.cp4"

    "$pipe" -d < "$work/$name.cp" > "$work/$name.back" || fail "$name: -d file to file"
    same "$name: -d file to file" "$in" "$work/$name.back"
    cat "$work/$name.cp" | "$pipe" -d > "$work/$name.back2" || fail "$name: -d pipe to file"
    same "$name: -d pipe to file" "$in" "$work/$name.back2"
    "$pipe" -d < "$work/$name.cp" | cat > "$work/$name.back3" || fail "$name: -d file to pipe"
    same "$name: -d file to pipe" "$in" "$work/$name.back3"
done
[ "$(head -c 4 "$work/random.cp" | od -An -tx1 | tr -d ' ')" = 43500100 ] || fail "random data is not stored"
[ "$(head -c 4 "$work/text.cp" | od -An -tx1 | tr -d ' ')" = 43500200 ] || fail "text is not LZW"

# Standard input is read from where it stands, and left at its end.
tail -c +1001 "$work/text" > "$work/text.tail"
"$library" -c < "$work/text.tail" > "$work/tail.ref"
{
    dd bs=1000 count=1 of=/dev/null status=none
    "$pipe" -c > "$work/tail.cp"
    cat > "$work/tail.rest"
} < "$work/text"
same "from where standard input stands" "$work/tail.ref" "$work/tail.cp"
[ -s "$work/tail.rest" ] && fail "standard input was not left at its end"

# Appended to what the file holds, and after what the shell wrote before.
printf 'head' > "$work/appended"
"$pipe" -c < "$work/text" >> "$work/appended" || fail "appending"
{ printf 'head'; cat "$work/text.ref"; } > "$work/appended.ref"
same "appending" "$work/appended.ref" "$work/appended"
{
    printf 'head'
    "$pipe" -c < "$work/random"
    printf 'tail'
} > "$work/framed"
{ printf 'head'; cat "$work/random.ref"; printf 'tail'; } > "$work/framed.ref"
same "a stored block between other output" "$work/framed.ref" "$work/framed"

# A damaged block fails with a message and leaves nothing behind.
head -c 5000 "$work/text.cp" > "$work/cut.cp"
for how in file pipe; do
    {
        printf 'keep'
        if [ $how = file ]; then "$pipe" -d < "$work/cut.cp"; else cat "$work/cut.cp" | "$pipe" -d; fi
        echo "exit $?" > "$work/status"
    } > "$work/failed" 2> "$work/message"
    [ "$(cat "$work/status")" = "exit 1" ] || fail "a cut block from a $how: $(cat "$work/status")"
    [ "$(cat "$work/failed")" = keep ] || fail "a cut block from a $how: the output was not taken back"
    grep -q "not a valid compressed block" "$work/message" || fail "a cut block from a $how: $(cat "$work/message")"
done
"$pipe" -d < "$work/text" > "$work/failed" 2> "$work/message" && fail "a file that is no block was decoded"
grep -q "not a compressed block" "$work/message" || fail "no block: $(cat "$work/message")"

# The header holds a 32-bit length.
truncate -s 4294967296 "$work/huge"
"$pipe" -c < "$work/huge" > "$work/huge.cp" 2> "$work/message" && fail "an input of 4 GiB was compressed"
grep -q "too large" "$work/message" || fail "4 GiB: $(cat "$work/message")"
[ -s "$work/huge.cp" ] && fail "4 GiB: something was written"

"$pipe" --help > /dev/null || fail "--help"
"$pipe" -x 2> /dev/null && fail "an unknown option was taken"

[ $failures -eq 0 ] && echo "lzw_pipe: all cases pass"
[ $failures -eq 0 ]
