#!/usr/bin/env bash
# Times the 12-bit LZW coder (through bench/lzw_pipe, one "CP" block per file)
# beside Debian's compress (-b 12, and -b 16 for reference) on the peers'
# corpora, in one run with the same harness, and prints speeds and ratios.
# Installs ncompress when it is missing. Usage: bench/lzw-vs-compress.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
runs=${1:-5}
peers=${KOZ_PEERS:-/work/shared/peers}
data=${ANCHOR_DATA:-/tmp/anchors-data}

if ! command -v compress >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq --no-install-recommends ncompress wamerican >/dev/null
fi
[ -e /usr/share/dict/words ] || { echo "wamerican is needed for the text corpus" >&2; exit 1; }
mkdir -p "$data"
[ -e "$data/text50.txt" ] || python3 "$peers/gen_corpora.py" "$data" >/dev/null

cmake --preset release >/dev/null
cmake --build --preset release --target lzw_pipe >/dev/null
pipe=$top/build/release/bench/lzw_pipe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { python3 "$peers/harness.py" --runs "$runs" "$@" | awk '{print $1}'; }
printf 'corpus\ttool\tcompress_MB/s\tdecompress_MB/s\tratio\n'
for corpus in text50.txt random20.bin repeat20.bin; do
  src=$data/$corpus
  size=$(stat -c %s "$src")
  declare -A speed_c speed_d
  for tool in lzw_pipe compress-b12 compress-b16; do
    case $tool in
      lzw_pipe) c=("$pipe" -c); d=("$pipe" -d) ;;
      compress-b12) c=(compress -c -b 12); d=(compress -d -c) ;;
      compress-b16) c=(compress -c); d=(compress -d -c) ;;
    esac
    "${c[@]}" <"$src" >"$work/packed" || true
    "${d[@]}" <"$work/packed" >"$work/back"
    cmp -s "$src" "$work/back" || { echo "$tool: $corpus does not read back" >&2; exit 1; }
    packed=$(stat -c %s "$work/packed")
    tc=$(median --stdin "$src" -- "${c[@]}")
    td=$(median --stdin "$work/packed" -- "${d[@]}")
    speed_c[$tool]=$(python3 -c "print(f'{$size/1e6/$tc:.1f}')")
    speed_d[$tool]=$(python3 -c "print(f'{$size/1e6/$td:.1f}')")
    printf '%s\t%s\t%s\t%s\t%.3f\n' "$corpus" "$tool" "${speed_c[$tool]}" "${speed_d[$tool]}" \
      "$(python3 -c "print($size/$packed)")"
  done
  python3 -c "print('$corpus\tratio to compress -b 12: compress x%.2f, decompress x%.2f' % (${speed_c[lzw_pipe]}/${speed_c[compress-b12]}, ${speed_d[lzw_pipe]}/${speed_d[compress-b12]}))"
done
