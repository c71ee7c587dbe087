#!/usr/bin/env bash
# The RTF reader beside unrtf and pandoc, in one run, on the same generated
# documents of 1 MB and 5 MB (bench/gen_rtf_corpus.py), each tool timed
# once from start to end as a command that prints the text. Then the
# in-process figures of bench_rtf (reader MB/s at 1 and 5 MB, writer MB/s).
#
#   RTF_BENCH_DATA    folder for the documents (default: a temporary one)
#   RTF_BENCH_UNRTF5  1 also times unrtf on 5 MB (over 200 s: its cost grows
#                     much faster than the size)
#
# Installs unrtf and pandoc from Debian when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
for p in unrtf pandoc; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset release >/dev/null
cmake --build --preset release --target rtf bench_rtf >/dev/null
tool=build/release/tools/rtf/rtf
[ -x "$tool" ] || tool=build/release/tools/rtf

data=${RTF_BENCH_DATA:-$(mktemp -d)}
python3 bench/gen_rtf_corpus.py "$data" 1 5

calc() { python3 -c "print(round($1, 3))"; }

# seconds COMMAND...: wall time of one run, output to a file (never to
# /dev/null, which some tools treat specially).
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >"$data/out.txt" 2>/dev/null || true
  end=$(date +%s.%N)
  calc "$end - $start"
}

echo "# unrtf $(unrtf --version 2>&1 | head -1), $(pandoc --version | head -1)"
printf '%-10s %-6s %10s\n' tool doc seconds
declare -A t
for doc in doc1 doc5; do
  t[ours,$doc]=$(seconds "$tool" text "$data/$doc.rtf")
  grep -q 'runs' "$data/out.txt" || { echo "rtf text printed no text for $doc"; exit 1; }
  t[pandoc,$doc]=$(seconds pandoc -f rtf -t plain "$data/$doc.rtf")
  if [ "$doc" = doc1 ] || [ "${RTF_BENCH_UNRTF5:-0}" = 1 ]; then
    t[unrtf,$doc]=$(seconds unrtf --text "$data/$doc.rtf")
  fi
  for who in ours unrtf pandoc; do
    [ -n "${t[$who,$doc]:-}" ] && printf '%-10s %-6s %10.3f\n' "$who" "$doc" "${t[$who,$doc]}"
  done
done
ratio() { calc "$1 / $2"; }
echo "ratio unrtf/ours at 1 MB:  $(ratio "${t[unrtf,doc1]}" "${t[ours,doc1]}")  (target: at least 50)"
echo "ratio pandoc/ours at 1 MB: $(ratio "${t[pandoc,doc1]}" "${t[ours,doc1]}")"
echo "ratio pandoc/ours at 5 MB: $(ratio "${t[pandoc,doc5]}" "${t[ours,doc5]}")"
echo "ours 5 MB / 1 MB:          $(ratio "${t[ours,doc5]}" "${t[ours,doc1]}")  (target: at most 5.5)"
[ -n "${t[unrtf,doc5]:-}" ] && echo "unrtf 5 MB / 1 MB:         $(ratio "${t[unrtf,doc5]}" "${t[unrtf,doc1]}")"

build/release/bench/bench_rtf --benchmark_min_time=0.5
[ -z "${RTF_BENCH_DATA:-}" ] && rm -rf "$data"
exit 0
