#!/usr/bin/env python3
"""The 12-bit LZW coder (through lzw_pipe, one "CP" block per file) beside
Debian's `compress -b 12`, whole process beside whole process, as ratios.

Usage: bench/lzw_vs_compress.py [--rounds N] [--sizes 3,12,48] [BUILD_DIR]
       (BUILD_DIR defaults to build/release)
Env:   KOZ_PEERS    the peers' folder (default ../shared/peers beside the project)
       ANCHOR_DATA  corpus folder (default build/bench-data)

Corpora: the first 3, 12 and 48 MB of the peers' text (Zipf English over
wamerican) and as many random bytes. Both tools read the file on standard
input and write to a file. Before the rounds each tool's output is decoded
again and compared with the input, and our block is compared byte for byte
with the block that the library's TCOMPRESSION writes (lzw_pipe_library, built beside it);
during the rounds every output is compared with that first one. Rounds
alternate the tools, the warm-up round is dropped, figures are medians.
Ratio = compress's time over ours (above 1: faster); the goal is 1.5.
maxrss is each tool's peak resident memory (GNU time, a separate run); ours
should not grow with the input: the goal is at most 8 MB at every size, and
the last lines give the range over all sizes for both tools.
Needs ncompress (apt-get install ncompress).
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interleave as bench  # noqa: E402

parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
parser.add_argument("build", nargs="?", default=os.path.join(bench.TOP, "build", "release"))
parser.add_argument("--rounds", type=int, default=5, help="measured rounds after the warm-up (default 5)")
parser.add_argument("--sizes", default="3,12,48", help="corpus sizes in MB (default 3,12,48)")
parser.add_argument("--pipe", help="the lzw_pipe program to time (default: the one in BUILD_DIR)")
parser.add_argument("--skip-library-check", action="store_true",
                    help="do not compare with lzw_pipe_library")
args = parser.parse_args()
GOAL = 1.5
MEMORY_GOAL_KB = 8 * 1024
peak = {}  # (tool, direction) -> [max rss kB at each corpus]

pipe = os.path.abspath(args.pipe) if args.pipe else os.path.join(os.path.abspath(args.build), "bench", "lzw_pipe")
if not os.access(pipe, os.X_OK):
    sys.exit("missing %s: build the release tree first (cmake --preset release && cmake --build --preset release)" % pipe)
if shutil.which("compress") is None:
    sys.exit("compress is missing: apt-get install ncompress")

work = os.path.join(bench.data_dir(), "lzw-work")
os.makedirs(work, exist_ok=True)
print(bench.machine_line())
print("%-14s %-10s %-16s %9s %9s %8s %9s  %s" % ("corpus", "direction", "tool", "seconds", "MB/s", "maxrss", "ratio", "goal  (cpu s, cpu ratio)"))


def same_as(reference, grows_ok=False):
    # compress writes its output and exits 2 when the data grew (random data).
    def check(path, rc):
        if rc != 0 and not (grows_ok and rc == 2):
            return "exit %d" % rc
        if not filecmp.cmp(path, reference, shallow=False):
            return "output differs from %s" % reference
        return None
    return check


def run(command, stdin, stdout, allowed=(0,)):
    with open(stdin, "rb") as fin, open(stdout, "wb") as fout:
        rc = subprocess.run(command, stdin=fin, stdout=fout).returncode
    if rc not in allowed:
        sys.exit("%s exited with %d" % (" ".join(command), rc))


for kind, make in (("text", bench.sized_text), ("random", bench.sized_random)):
    for megabytes in [int(s) for s in args.sizes.split(",")]:
        src = make(megabytes)
        size = os.path.getsize(src)
        ours_packed = os.path.join(work, "ours.cp")
        theirs_packed = os.path.join(work, "theirs.Z")
        # Reference outputs, checked once: both round trips, and our bytes
        # against the library's own block.
        run([pipe, "-c"], src, ours_packed)
        if not args.skip_library_check:
            run([os.path.join(os.path.dirname(pipe), "lzw_pipe_library"), "-c"], src, ours_packed + ".library")
            if not filecmp.cmp(ours_packed, ours_packed + ".library", shallow=False):
                sys.exit("lzw_pipe and lzw_pipe_library (TCOMPRESSION) disagree on %s" % src)
        run(["compress", "-c", "-b", "12"], src, theirs_packed, allowed=(0, 2))
        for name, command, packed in (("lzw_pipe", [pipe, "-d"], ours_packed), ("compress", ["compress", "-d", "-c"], theirs_packed)):
            run(command, packed, os.path.join(work, "back"))
            if not filecmp.cmp(os.path.join(work, "back"), src, shallow=False):
                sys.exit("%s does not read %s back" % (name, src))
        corpus = "%s %dMB" % (kind, megabytes)
        for direction, tools in (
            ("compress", [("lzw_pipe -c", [pipe, "-c"], src, same_as(ours_packed)),
                          ("compress -b 12", ["compress", "-c", "-b", "12"], src, same_as(theirs_packed, grows_ok=True))]),
            ("decompress", [("lzw_pipe -d", [pipe, "-d"], ours_packed, same_as(src)),
                            ("compress -d", ["compress", "-d", "-c"], theirs_packed, same_as(src))]),
        ):
            result = bench.interleave(tools, rounds=args.rounds, work=work)
            ours = result[tools[0][0]][0]
            for name, (seconds, rss) in result.items():
                peak.setdefault(name, []).append(rss)
                ratio, goal = "", ""
                if name != tools[0][0]:
                    r = seconds / ours
                    ratio = "%8.2fx" % r
                    goal = "goal >= %.1fx %s" % (GOAL, bench.verdict(r, GOAL))
                cpu = bench.cpu_seconds(name)
                cpu_note = "(cpu %.3f s, %.2fx)" % (cpu, cpu / bench.cpu_seconds(tools[0][0]))
                print("%-14s %-10s %-16s %9.4f %9.1f %7dk %9s  %s %s" % (corpus, direction, name, seconds, size / bench.MB / seconds,
                                                                    rss, ratio, goal, cpu_note))
        print("%-14s sizes: ours %d bytes (%.3f), compress -b 12 %d bytes (%.3f)" % (
            corpus, os.path.getsize(ours_packed), size / os.path.getsize(ours_packed), os.path.getsize(theirs_packed),
            size / os.path.getsize(theirs_packed)))
        sys.stdout.flush()
for name, values in peak.items():
    line = "peak memory %-16s %7dk .. %7dk over all corpora" % (name, min(values), max(values))
    if name.startswith("lzw_pipe"):
        line += "  goal <= %dk %s" % (MEMORY_GOAL_KB, "met" if 0 < max(values) <= MEMORY_GOAL_KB else "MISSED")
    print(line)
shutil.rmtree(work, ignore_errors=True)
