#!/usr/bin/env python3
"""Measures the spell tool beside hunspell and aspell; called by spell_peers.sh.

Usage: spell_peers.py PEERS DATA BUILD
Prints one line per figure (tool, corpus, figure, value, unit) and the ratios
of ours to each peer. The in-process figures of bench_spell come last.
"""
import os
import subprocess
import sys

peers, data, build = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, peers)
import gen_corpora  # noqa: E402
import spell_eval  # noqa: E402
from harness import measure  # noqa: E402

RUNS = int(os.environ.get("KOZ_BENCH_RUNS", "5"))
os.makedirs(data, exist_ok=True)
p = lambda name: os.path.join(data, name)  # noqa: E731

# Corpora: 1 MB of text (the first MB of the peers' text50) and 1000 misspellings.
text = p("text1m.txt")
if not os.path.exists(text):
    gen_corpora.gen_text(text, 1_000_000 + 20_000, seed=50)
    with open(text, "rb") as f:
        body = gen_corpora.cut_at_line(f.read(), 1_000_000)
    with open(text, "wb") as f:
        f.write(body)
tsv = p("misspell1000.tsv")
if not os.path.exists(tsv):
    subprocess.run([sys.executable, os.path.join(peers, "gen_misspell.py"), tsv, "1000", "1000"], check=True)
rows = [line.rstrip("\n").split("\t") for line in open(tsv, encoding="ascii")]
inp = p("misspell1000.in")
with open(inp, "w", encoding="ascii") as f:
    for r in rows:
        f.write("^" + r[0] + "\n")
origs = p("misspell1000.orig")
with open(origs, "w", encoding="ascii") as f:
    for r in rows:
        f.write(r[1] + "\n")
nwords = len(open(text, "rb").read().split())

# Our dictionary, from the same word list the peers' corpora come from.
dictdir = p("dict")
os.makedirs(dictdir, exist_ok=True)
spell = os.path.join(build, "tools", "spell", "spell")
built = subprocess.run([spell, "build", "/usr/share/dict/words", dictdir], check=True, capture_output=True, text=True).stdout
print("# our dictionary: " + " | ".join(line.strip() for line in built.splitlines()))

checkers = [
    ("kozsys", [spell, "check", "-l", "--dict", dictdir], [spell, "-a", "--dict", dictdir]),
    ("hunspell", ["hunspell", "-l", "-d", "en_US"], ["hunspell", "-a", "-d", "en_US"]),
    ("aspell", ["aspell", "list", "-d", "en_US"], ["aspell", "-a", "-d", "en_US"]),
]
figures = {}


def emit(tool, corpus, figure, value, unit, note=""):
    figures[(tool, figure)] = value
    print("%s\t%s\t%s\t%.4g\t%s\t%s" % (tool, corpus, figure, value, unit, note))
    sys.stdout.flush()


print("# tool\tcorpus\tfigure\tvalue\tunit\tnote")
for tool, lcmd, acmd in checkers:
    r0 = measure(lcmd, stdin=None, runs=RUNS, budget=10)
    emit(tool, "empty", "startup", r0["median"] * 1000, "ms")
    emit(tool, "empty", "startup_maxrss", r0["maxrss_kb"] / 1024, "MB")
    flagged = p(tool + "_flagged.txt")
    r = measure(lcmd, stdin=text, stdout=flagged, runs=RUNS, budget=40)
    nflag = sum(1 for _ in open(flagged, "rb"))
    emit(tool, "text1m", "check_speed", nwords / r["median"], "words/s", "words=%d flagged=%d" % (nwords, nflag))
    emit(tool, "text1m", "check_maxrss", r["maxrss_kb"] / 1024, "MB")
    rej = p(tool + "_rejected_originals.txt")
    subprocess.run(lcmd, stdin=open(origs, "rb"), stdout=open(rej, "wb"))
    out = p(tool + "_a.out")
    r = measure(acmd, stdin=inp, stdout=out, runs=min(RUNS, 3), min_runs=3, budget=60, timeout=280)
    res = spell_eval.parse(out)
    if r["rc"] != 0 or len(res) != len(rows):
        print("%s\tmisspell1000\tsuggest\tfailed rc=%d results=%d" % (tool, r["rc"], len(res)))
        continue
    rejset = set(line.strip() for line in open(rej, encoding="utf-8", errors="replace") if line.strip())
    s = spell_eval.score(rows, res, rejset)
    emit(tool, "misspell1000", "suggest_speed", len(rows) / r["median"], "words/s")
    emit(tool, "misspell1000", "any_position", s["any"], "fraction", "n=%d accepted=%d no_suggestion=%d" % (s["n"], s["accepted"], s["nosugg"]))
    emit(tool, "misspell1000", "top1", s["top1"], "fraction")

print("# ratios: ours / peer (higher is better for speeds, lower for times and memory)")
for peer in ("hunspell", "aspell"):
    for figure in ("check_speed", "suggest_speed", "startup", "check_maxrss", "any_position"):
        ours, theirs = figures.get(("kozsys", figure)), figures.get((peer, figure))
        if ours is not None and theirs:
            print("ratio\t%s\t%s\t%.3g" % (peer, figure, ours / theirs))

print("# in-process figures (bench_spell)")
env = dict(os.environ, KOZ_SPELL_DICT=dictdir, KOZ_SPELL_TEXT=text, KOZ_SPELL_MISSPELL=tsv)
subprocess.run([os.path.join(build, "bench", "bench_spell")], env=env, check=True)
