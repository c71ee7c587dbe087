#!/usr/bin/env python3
"""Measures the spell tool beside aspell and hunspell; called by spell_peers.sh.

Usage: spell_peers.py PEERS DATA BUILD

Two comparisons, each in one run, whole process beside whole process:

1. Exact checks: `spell check -l` beside `aspell list` on 1, 4 and 16 MB of
   the peers' text with misspellings mixed in, with the same word list
   (/usr/share/dict/words) compiled into each tool's own dictionary. Goal:
   ours at least 1.5 times as fast as aspell at every size, with memory that
   does not grow with the input. Both outputs must be the same list of words.
2. Suggestions: `spell -a` beside `hunspell -a` and `aspell -a` (each with its
   own en_US dictionary, as the peers' scripts run them) on the peers' 1000
   misspellings. Goal: a top-5 hit rate at least that of the better peer,
   at no less than that peer's speed.

Rounds interleave the tools (A B A B ...), the first round is a warm-up and
is dropped, figures are medians. Every output is checked.
Environment: KOZ_BENCH_ROUNDS (exact checks, default 7), KOZ_BENCH_SUGGEST_ROUNDS
(default 3; hunspell needs about a minute a round), KOZ_BENCH_SIZES (MB, default 1,4,16).
"""
import os
import random
import statistics
import subprocess
import sys
import time

peers, data, build = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, peers)
import gen_corpora  # noqa: E402
import spell_eval  # noqa: E402

ROUNDS = max(2, int(os.environ.get("KOZ_BENCH_ROUNDS", "7")))
SUGGEST_ROUNDS = max(2, int(os.environ.get("KOZ_BENCH_SUGGEST_ROUNDS", "3")))
SIZES = [int(x) for x in os.environ.get("KOZ_BENCH_SIZES", "1,4,16").split(",")]
WORDS = "/usr/share/dict/words"
os.makedirs(data, exist_ok=True)
p = lambda name: os.path.join(data, name)  # noqa: E731
failures = []


def run(cmd, stdin, stdout):
    """One process: wall seconds, exit code and processor seconds (user and
    system), the steadier figure on a shared machine."""
    with open(stdin, "rb") as fin, open(stdout, "wb") as fout:
        t0 = time.perf_counter()
        proc = subprocess.Popen(cmd, stdin=fin, stdout=fout, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        t1 = time.perf_counter()
    return t1 - t0, os.waitstatus_to_exitcode(status), usage.ru_utime + usage.ru_stime


def peak_memory(cmd, stdin):
    """The process's own peak memory in KB, from /usr/bin/time in a run of
    its own (wait4 would count the forking Python's pages too)."""
    report = p("maxrss.txt")
    with open(stdin, "rb") as fin:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + cmd, stdin=fin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return int(open(report).read().split()[-1])


def interleaved(tools, stdin, rounds, outputs):
    """Runs every tool once a round, in turn; drops the first round."""
    times = {name: [] for name, _ in tools}
    cpus = {name: [] for name, _ in tools}
    memory = {name: 0 for name, _ in tools}
    for r in range(rounds):
        order = tools if r % 2 == 0 else tools[::-1]
        for name, cmd in order:
            seconds, rc, cpu = run(cmd, stdin, outputs[name])
            if rc not in (0, 1):
                failures.append("%s exited with %d on %s" % (name, rc, stdin))
            if r > 0:
                times[name].append(seconds)
                cpus[name].append(cpu)
    for name, cmd in tools:
        memory[name] = peak_memory(cmd, stdin)
    cpu = {name: statistics.median(t) for name, t in cpus.items()}
    return {name: statistics.median(t) for name, t in times.items()}, memory, cpu


def line(*fields):
    print("\t".join(str(f) for f in fields))
    sys.stdout.flush()


# The corpora: the peers' Zipf text over the word list, cut at each size,
# one line in five with a word replaced by a misspelling.
tsv = p("misspell1000.tsv")
if not os.path.exists(tsv):
    subprocess.run([sys.executable, os.path.join(peers, "gen_misspell.py"), tsv, "1000", "1000"], check=True)
rows = [r.rstrip("\n").split("\t") for r in open(tsv, encoding="ascii")]
misspelt = [r[0] for r in rows]
texts = {}
for mb in SIZES:
    name = p("typo%dm.txt" % mb)
    if not os.path.exists(name):
        raw = p("text%dm.raw" % mb)
        gen_corpora.gen_text(raw, mb * 1_000_000 + 20_000, seed=50)
        with open(raw, "rb") as f:
            body = gen_corpora.cut_at_line(f.read(), mb * 1_000_000).decode("utf-8")
        os.remove(raw)
        rng = random.Random(mb)
        lines = []
        for text_line in body.split("\n"):
            words = text_line.split(" ")
            if len(words) > 3 and rng.random() < 0.2:
                words[rng.randrange(len(words))] = rng.choice(misspelt)
            lines.append(" ".join(words))
        with open(name, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
    texts[mb] = name

# The same word list on both sides.
spell = os.path.join(build, "tools", "spell", "spell")
dictdir = p("dict")
os.makedirs(dictdir, exist_ok=True)
quiet = ["--quiet"] if "--quiet" in subprocess.run([spell, "--help"], capture_output=True, text=True).stdout else []
built = subprocess.run([spell, "build"] + quiet + [WORDS, dictdir], check=True, capture_output=True, text=True).stdout
print("# our dictionary: " + " | ".join(x.strip() for x in built.splitlines()[:2]))
master = p("wamerican.rws")
if not os.path.exists(master):
    with open(WORDS, "rb") as words:
        subprocess.run(["aspell", "--encoding=utf-8", "--lang=en", "create", "master", master], stdin=words, check=True)

print("# 1. exact checks, the same word list on both sides: medians of %d interleaved rounds (first dropped)" % ROUNDS)
line("# size", "kozsys_s", "aspell_s", "ratio", "goal", "kozsys_cpu_s", "aspell_cpu_s", "cpu_ratio", "kozsys_maxrss_MB", "aspell_maxrss_MB",
     "flagged", "outputs")
exact = [
    ("kozsys", [spell, "check", "-l", "--dict", dictdir]),
    ("aspell", ["aspell", "list", "--encoding=utf-8", "--lang=en", "--master=" + master]),
]
for mb, text in texts.items():
    outs = {name: p("%s_list_%dm.out" % (name, mb)) for name, _ in exact}
    medians, memory, cpu = interleaved(exact, text, ROUNDS, outs)
    ours, theirs = (open(outs[name], "rb").read() for name in ("kozsys", "aspell"))
    agree = ours == theirs
    if not agree:
        failures.append("spell check -l and aspell list differ on %s" % text)
    ratio = medians["aspell"] / medians["kozsys"]
    line("%d MB" % mb, "%.4f" % medians["kozsys"], "%.4f" % medians["aspell"], "%.2f" % ratio, ">= 1.5 " + ("met" if ratio >= 1.5 else "MISSED"),
         "%.4f" % cpu["kozsys"], "%.4f" % cpu["aspell"], "%.2f" % (cpu["aspell"] / cpu["kozsys"]), "%.1f" % (memory["kozsys"] / 1024), "%.1f" % (memory["aspell"] / 1024), ours.count(b"\n"), "same" if agree else "DIFFER")

print("# 2. suggestions for %d misspellings: medians of %d interleaved rounds (first dropped)" % (len(rows), SUGGEST_ROUNDS))
inp = p("misspell1000.in")
with open(inp, "w", encoding="ascii") as f:
    for r in rows:
        f.write("^" + r[0] + "\n")
suggesters = [
    ("kozsys", [spell, "-a", "--dict", dictdir]),
    ("hunspell", ["hunspell", "-a", "-d", "en_US"]),
    ("aspell", ["aspell", "-a", "-d", "en_US"]),
]
outs = {name: p("%s_pipe.out" % name) for name, _ in suggesters}
medians, memory, _ = interleaved(suggesters, inp, SUGGEST_ROUNDS, outs)
scores = {}
for name, _ in suggesters:
    res = spell_eval.parse(outs[name])
    if len(res) != len(rows):
        failures.append("%s -a gave %d answers for %d words" % (name, len(res), len(rows)))
        continue
    s = spell_eval.score(rows, res)
    top5 = 0
    for (bad, orig), r in zip([(x[0], x[1]) for x in rows], res):
        if r[0] == "&" and orig in [w.strip() for w in r.split(":", 1)[1].split(",")][:5]:
            top5 += 1
    scores[name] = dict(top5=top5 / len(rows), top1=s["top1"], any=s["any"], speed=len(rows) / medians[name])
line("# tool", "top5", "top1", "any", "words_per_s", "maxrss_MB")
for name, _ in suggesters:
    if name in scores:
        f = scores[name]
        line(name, "%.4f" % f["top5"], "%.4f" % f["top1"], "%.4f" % f["any"], "%.1f" % f["speed"], "%.1f" % (memory[name] / 1024))
if all(n in scores for n, _ in suggesters):
    best = max(("hunspell", "aspell"), key=lambda n: scores[n]["top5"])
    ours = scores["kozsys"]
    met = ours["top5"] >= scores[best]["top5"] and ours["speed"] >= scores[best]["speed"]
    print("# better peer by top-5: %s" % best)
    line("ratio", "top5 %.4f / %.4f = %.3f" % (ours["top5"], scores[best]["top5"], ours["top5"] / scores[best]["top5"]),
         "speed %.1f / %.1f = %.2f" % (ours["speed"], scores[best]["speed"], ours["speed"] / scores[best]["speed"]),
         "goal top5 >= 1 and speed >= 1: " + ("met" if met else "MISSED"))

if failures:
    print("# FAILED: " + "; ".join(failures))
    sys.exit(1)
