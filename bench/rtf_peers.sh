#!/usr/bin/env bash
# `rtf text` beside unrtf (and pandoc when installed), whole process beside
# whole process, on the peers' generated documents (gen_rtf.py: the same
# text with and without a 100 KB metafile picture) of 1 and 5 MB, and ours
# alone up to 20 MB to show that the time grows linearly.
#
# Rounds interleave the tools (A B A B ...), the first round of each is a
# warm-up and dropped, and the median of the rest is reported. Every
# output is checked: each tool must show the sentinel words that the
# generator puts at the start, the middle (right behind the picture) and
# the end of the text.
#
#   KOZ_PEERS          the peers' folder (default ../shared/peers beside the project)
#   RTF_TOOL           the rtf program to measure (default build/release/tools/rtf)
#   RTF_TOOL_BEFORE    an earlier rtf program, measured beside it as "before"
#   RTF_BENCH_ROUNDS   timed rounds at 1 MB (default 5); 5 MB and more take 3
#   RTF_BENCH_UNRTF5   rounds of unrtf at 5 MB (default 1: a run takes minutes)
#   RTF_BENCH_DATA     folder for the documents (default: a temporary one)
#
# Installs unrtf from Debian when it is missing. Goal: ours at least 50
# times as fast as unrtf, with and without pictures, at 1 and 5 MB, and
# ours at 20 MB no more than 20 x 1.15 times ours at 1 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi

peers=${KOZ_PEERS:-$root/../shared/peers}
[ -f "$peers/gen_rtf.py" ] || { echo "rtf_peers: no gen_rtf.py in $peers (set KOZ_PEERS)" >&2; exit 1; }

if ! command -v unrtf >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends unrtf
fi

tool=${RTF_TOOL:-}
if [ -z "$tool" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target rtf >/dev/null
  tool=$root/build/release/tools/rtf
fi
[ -x "$tool" ] || { echo "rtf_peers: no rtf program at $tool" >&2; exit 1; }

data=${RTF_BENCH_DATA:-$(mktemp -d)}
mkdir -p "$data"
for mb in 1 5 20; do
  [ -f "$data/doc$mb.rtf" ] || python3 "$peers/gen_rtf.py" "$data" "${mb}000000" "doc$mb"
done

python3 - "$tool" "$data" "${RTF_BENCH_ROUNDS:-5}" "${RTF_BENCH_UNRTF5:-1}" "${RTF_TOOL_BEFORE:-}" <<'EOF'
import os, shutil, statistics, subprocess, sys, time

tool, data, rounds1, unrtf5, before = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
out = os.path.join(data, "out.txt")
sentinels = ("ANCHORSTART", "ANCHORMID", "ANCHOREND")

def commands(doc):
    c = {"ours": [tool, "text", doc], "unrtf": ["unrtf", "--nopict", "--text", doc]}
    if before:
        c["before"] = [before, "text", doc]
    if shutil.which("pandoc"):
        c["pandoc"] = ["pandoc", "-f", "rtf", "-t", "plain", doc]
    return c

def timed(name, cmd):
    # Output into a file, never /dev/null, which some tools treat specially.
    with open(out, "wb") as f:
        start = time.perf_counter()
        rc = subprocess.run(cmd, stdout=f, stderr=subprocess.DEVNULL).returncode
        seconds = time.perf_counter() - start
    with open(out, "rb") as f:
        text = f.read()
    missing = [s for s in sentinels if s.encode() not in text]
    if rc != 0 or missing:
        sys.exit("rtf_peers: %s failed on %s (exit %d, missing %s)" % (name, cmd[-1], rc, " ".join(missing)))
    return seconds

def measure(doc, tools, rounds):
    # One warm-up round (not for a tool timed once: its runs take
    # minutes), then the timed rounds, the tools interleaved.
    times = {t: [] for t in tools}
    for r in range(max(rounds.values()) + 1):
        for t, cmd in tools.items():
            if (r == 0 and rounds[t] > 1) or 1 <= r <= rounds[t]:
                s = timed(t, cmd)
                if r > 0:
                    times[t].append(s)
    return {t: statistics.median(v) for t, v in times.items() if v}

print("# %s; %s" % (subprocess.run(["unrtf", "--version"], stderr=subprocess.STDOUT, stdout=subprocess.PIPE).stdout.decode().strip().splitlines()[0],
                    "pandoc" if shutil.which("pandoc") else "pandoc not installed"))
print("%-8s %-12s %10s %8s" % ("tool", "document", "median s", "rounds"))
result = {}
for mb in (1, 5):
    for kind in ("", "pict"):
        doc = os.path.join(data, "doc%d%s.rtf" % (mb, kind))
        tools = commands(doc)
        rounds = {t: (rounds1 if mb == 1 else 3) for t in tools}
        if mb == 5:
            rounds["unrtf"] = unrtf5
        m = measure(doc, tools, rounds)
        for t, s in m.items():
            result[(t, mb, kind)] = s
            print("%-8s %-12s %10.4f %8d" % (t, os.path.basename(doc), s, rounds[t]))
for mb in (20,):
    for kind in ("", "pict"):
        doc = os.path.join(data, "doc%d%s.rtf" % (mb, kind))
        tools = {"ours": [tool, "text", doc]}
        if before:
            tools["before"] = [before, "text", doc]
        m = measure(doc, tools, {t: 3 for t in tools})
        for t, sec in m.items():
            result[(t, mb, kind)] = sec
            print("%-8s %-12s %10.4f %8d" % (t, os.path.basename(doc), sec, 3))
print()
for mb in (1, 5):
    for kind in ("", "pict"):
        r = result[("unrtf", mb, kind)] / result[("ours", mb, kind)]
        print("unrtf / ours, %d MB %-15s %8.1f   (goal: at least 50)" % (mb, "with a picture:" if kind else "text only:", r))
        if ("before", mb, kind) in result:
            print("unrtf / before, %d MB %-14s %8.1f" % (mb, "with a picture:" if kind else "text only:", result[("unrtf", mb, kind)] / result[("before", mb, kind)]))
        if ("pandoc", mb, kind) in result:
            print("pandoc / ours, %d MB %-14s %8.1f" % (mb, "with a picture:" if kind else "text only:", result[("pandoc", mb, kind)] / result[("ours", mb, kind)]))
for kind in ("", "pict"):
    g = result[("ours", 20, kind)] / result[("ours", 1, kind)]
    print("ours 20 MB / 1 MB %-17s %6.1f   (goal: at most 23, linear)" % ("with a picture:" if kind else "text only:", g))
    if ("before", 20, kind) in result:
        print("before 20 MB / 1 MB %-15s %6.1f" % ("with a picture:" if kind else "text only:", result[("before", 20, kind)] / result[("before", 1, kind)]))
EOF
[ -z "${RTF_BENCH_DATA:-}" ] && rm -rf "$data"
exit 0
