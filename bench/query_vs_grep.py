#!/usr/bin/env python3
"""Word counts of the story query beside grep, in one run, as ratios.

Usage: bench/query_vs_grep.py [BUILD_DIR]      (default build/release)
Env:   ANCHOR_DATA  corpus folder (default /tmp/anchors-data)
       KOZ_PEERS    the peers' scripts (default /work/shared/peers): the corpus
                    generator and the timing harness
       KOZ_RUNS     timed runs per figure (default 5)

Measures, on the 50 MB text for each word:
  grep -F -o WORD | wc -l         exact count of every occurrence
  grep -F -i -c WORD              folded count of matching lines
  squery 'morethan 0 WORD' FILE   the tool: reads the file, one folded count
and from bench_query (Google Benchmark, in memory) the folded STORYHAS count
and the exact FINDPATTERN count, plus a query of 20 units over the 1 MB text.
Speeds are MB/s (10^6 bytes); ratios above 1 mean faster than grep.
"""
import json
import os
import subprocess
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build", "release"))
data = os.environ.get("ANCHOR_DATA", "/tmp/anchors-data")
peers = os.environ.get("KOZ_PEERS", "/work/shared/peers")
runs = int(os.environ.get("KOZ_RUNS", "5"))
sys.path.insert(0, peers)
from harness import measure  # noqa: E402

MB = 1_000_000
large = os.path.join(data, "text50.txt")
small = os.path.join(data, "text1m.txt")
if not (os.path.exists(large) and os.path.exists(small)):
    subprocess.run([sys.executable, os.path.join(peers, "gen_corpora.py"), data], check=True)
bench = os.path.join(build, "bench", "bench_query")
squery = os.path.join(build, "tools", "squery", "squery")
if not os.path.exists(squery):
    squery = os.path.join(build, "tools", "squery")
for program in (bench, squery):
    if not os.access(program, os.X_OK):
        sys.exit("missing %s: build the release tree first (cmake --preset release && cmake --build --preset release)" % program)

size = os.path.getsize(large)
out = os.path.join(data, "query_vs_grep.out")
print("# corpus %s, %d bytes; %d cores, load %s" % (large, size, os.cpu_count(), open("/proc/loadavg").read().split()[0]))
print("# grep %s" % subprocess.run(["grep", "--version"], capture_output=True, text=True).stdout.splitlines()[0])

# Our in-memory counts first: one bench_query run with all figures.
result = subprocess.run(
    [bench, "--benchmark_format=json", "--benchmark_repetitions=%d" % runs, "--benchmark_report_aggregates_only=true"],
    capture_output=True, text=True, check=True,
    env=dict(os.environ, KOZ_BENCH_TEXT=large, KOZ_BENCH_SMALL_TEXT=small))
ours = {}
for b in json.loads(result.stdout)["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        ours[b["run_name"]] = b["real_time"] * scale


def speed(seconds):
    return size / MB / seconds


print("%-10s %-34s %10s %10s %8s" % ("word", "measure", "seconds", "MB/s", "ratio"))
for word in ["the", "fatiguing", "qzxjv"]:
    exact = measure(["bash", "-c", "grep -F -o %s %s | wc -l" % (word, large)], runs=runs, stdout=out)["median"]
    folded = measure(["grep", "-F", "-i", "-c", word, large], runs=runs, stdout=out)["median"]
    tool = measure([squery, "morethan 0 " + word, large], runs=runs, stdout=out)["median"]
    rows = [
        ("grep -F -o | wc -l (exact)", exact, exact),
        ("FINDPATTERN count (exact)", ours["BM_CountExact_" + word], exact),
        ("grep -F -i -c (folded lines)", folded, folded),
        ("STORYHAS count (folded)", ours["BM_CountFolded_" + word], folded),
        ("squery 'morethan 0 WORD' FILE", tool, folded),
    ]
    for name, seconds, peer in rows:
        print("%-10s %-34s %10.4f %10.1f %8.2f" % (word, name, seconds, speed(seconds), peer / seconds))
q = ours["BM_Query20Units"]
print("query of 20 units over %s (%d bytes): %.2f ms" % (small, os.path.getsize(small), q * 1000))
