#!/usr/bin/env bash
# The spell tool beside aspell and hunspell, in one run on the same files:
# `spell check -l` beside `aspell list` at 1, 4 and 16 MB with the same word
# list on both sides, and `spell -a` beside `hunspell -a` and `aspell -a` on
# the peers' 1000 misspellings (top-5 hit rate and speed). Medians of
# interleaved rounds, first round dropped, every output checked, ratios and
# goals printed (bench/spell_peers.py says more).
#
#   KOZ_PEERS       the peers folder (gen_corpora.py, gen_misspell.py, spell_eval.py);
#                   default ../shared/peers beside the project
#   KOZ_BENCH_DATA  scratch folder for the corpora (default /tmp/kozsys-spell-bench)
#   KOZ_BENCH_ROUNDS, KOZ_BENCH_SUGGEST_ROUNDS, KOZ_BENCH_SIZES  see spell_peers.py
#
# Installs the peers and the word list from Debian when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
peers=${KOZ_PEERS:-$top/../shared/peers}
[ -f "$peers/spell_eval.py" ] || { echo "spell_peers: no peers folder at $peers (set KOZ_PEERS)" >&2; exit 2; }
peers=$(cd "$peers" && pwd)

packages=(hunspell hunspell-en-us aspell aspell-en wamerican python3 time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset release >/dev/null
cmake --build --preset release --target spell >/dev/null
exec python3 bench/spell_peers.py "$peers" "${KOZ_BENCH_DATA:-/tmp/kozsys-spell-bench}" build/release
