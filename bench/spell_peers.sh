#!/usr/bin/env bash
# The spell checker beside hunspell and aspell, in one run on the same files:
# exact checks over 1 MB of English text, suggestions for 1000 misspelt
# words (with how often the intended word is among them), start-up time and
# memory; reported as figures and as ratios to each peer.
#
#   KOZ_PEERS       the peers folder (gen_corpora.py, gen_misspell.py, harness.py,
#                   spell_eval.py); default ../shared/peers beside the project
#   KOZ_BENCH_DATA  scratch folder for the corpora (default /tmp/kozsys-spell-bench)
#   KOZ_BENCH_RUNS  timed runs per figure (default 5)
#
# Installs the peers and the word list from Debian when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
peers=${KOZ_PEERS:-}
for candidate in "$top/../shared/peers" "$top/../../shared/peers" /work/shared/peers; do
  [ -z "$peers" ] && [ -f "$candidate/harness.py" ] && peers=$candidate
done
[ -n "$peers" ] || { echo "spell_peers: the peers folder was not found (set KOZ_PEERS)"; exit 2; }

packages=(hunspell hunspell-en-us aspell aspell-en wamerican python3)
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
cmake --build --preset release --target spell bench_spell >/dev/null
exec python3 bench/spell_peers.py "$peers" "${KOZ_BENCH_DATA:-/tmp/kozsys-spell-bench}" build/release
