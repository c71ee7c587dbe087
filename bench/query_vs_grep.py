#!/usr/bin/env python3
"""Word counts of squery processes beside grep processes, as ratios.

Usage: bench/query_vs_grep.py [--rounds N] [--sizes 3,12,48] [BUILD_DIR]
       (BUILD_DIR defaults to build/release)
Env:   KOZ_PEERS    the peers' folder (default ../shared/peers beside the project)
       ANCHOR_DATA  corpus folder (default build/bench-data)

On the first 3, 12 and 48 MB of the peers' text, for a frequent, a rare and
an absent word, times whole processes in interleaved rounds (warm-up dropped,
medians):
  grep -F -o WORD FILE | wc -l        exact count of every occurrence (the goal's peer)
  grep -F -o -i WORD FILE | wc -l     the same count ignoring case, as squery counts
  squery -c 'morethan 0 WORD' FILE    the tool: reads the file, one folded count
Every round's output is checked: squery's count must equal the folded grep
count (none of the words can overlap itself, so the two counts agree). The
ratio is grep's time over squery's (above 1: squery is faster); the goal is
1.0 against the exact grep. The largest resident set of each is printed too:
squery's must not grow with the input.
"""
import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interleave as bench  # noqa: E402

parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
parser.add_argument("build", nargs="?", default=os.path.join(bench.TOP, "build", "release"))
parser.add_argument("--rounds", type=int, default=5, help="measured rounds after the warm-up (default 5)")
parser.add_argument("--sizes", default="3,12,48", help="text sizes in MB (default 3,12,48)")
parser.add_argument("--words", default="the,fatiguing,qzxjv", help="frequent, rare and absent word")
args = parser.parse_args()

squery = os.path.join(os.path.abspath(args.build), "tools", "squery")
if os.path.isdir(squery):
    squery = os.path.join(squery, "squery")
if not os.access(squery, os.X_OK):
    sys.exit("missing %s: build the release tree first (cmake --preset release && cmake --build --preset release)" % squery)
GOAL = 1.0

print(bench.machine_line())
print("# squery %s" % squery)
print("%-10s %5s %-26s %9s %9s %8s %9s  %s" % ("word", "MB", "tool", "seconds", "MB/s", "maxrss", "ratio", "goal  (cpu s, cpu ratio)"))


def count_check(expected):
    def check(path, rc):
        if rc != 0:
            return "exit %d" % rc
        got = open(path).read().strip()
        if got != str(expected[0]):
            return "counted %s, expected %s" % (got, expected[0])
        return None
    return check


def squery_check(expected):
    def check(path, rc):
        text = open(path).read()
        m = re.search(r'" (\d+)$', text.strip())
        want_rc = 0 if expected[0] > 0 else 1
        if rc != want_rc:
            return "exit %d, expected %d" % (rc, want_rc)
        if expected[0] > 0 and (m is None or int(m.group(1)) != expected[0]):
            return "output %r, expected the count %d" % (text.strip(), expected[0])
        return None
    return check


for megabytes in [int(s) for s in args.sizes.split(",")]:
    text = bench.sized_text(megabytes)
    size = os.path.getsize(text)
    for word in args.words.split(","):
        # The expected counts, from one untimed run of each grep.
        exact = [None]
        folded = [None]
        exact[0] = int(subprocess.run(["bash", "-c", "grep -F -o -- '%s' '%s' | wc -l" % (word, text)],
                                      capture_output=True, text=True, check=True).stdout)
        folded[0] = int(subprocess.run(["bash", "-c", "grep -F -o -i -- '%s' '%s' | wc -l" % (word, text)],
                                       capture_output=True, text=True, check=True).stdout)
        tools = [
            ("grep -F -o | wc -l", ["bash", "-c", "grep -F -o -- '%s' '%s' | wc -l" % (word, text)], None, count_check(exact)),
            ("squery -c morethan 0", [squery, "-c", "morethan 0 " + word, text], None, squery_check(folded)),
            ("grep -F -o -i | wc -l", ["bash", "-c", "grep -F -o -i -- '%s' '%s' | wc -l" % (word, text)], None,
             count_check(folded)),
        ]
        result = bench.interleave(tools, rounds=args.rounds)
        ours = result["squery -c morethan 0"][0]
        for name, (seconds, rss) in result.items():
            if name.startswith("squery"):
                ratio, goal = "", ""
            else:
                r = seconds / ours
                ratio = "%8.2fx" % r
                goal = ("goal >= %.1fx %s" % (GOAL, bench.verdict(r, GOAL))) if "-i" not in name else "(same count)"
            cpu = bench.cpu_seconds(name)
            cpu_note = "(cpu %.3f s, %.2fx)" % (cpu, cpu / bench.cpu_seconds("squery -c morethan 0"))
            print("%-10s %5d %-26s %9.4f %9.1f %7dk %9s  %s %s" % (word, megabytes, name, seconds, size / bench.MB / seconds, rss,
                                                                ratio, goal, cpu_note))
        sys.stdout.flush()
