#!/usr/bin/env python3
"""Start-up cost of the command-line tools beside grep's.

Each tool runs as a whole process on empty input: `squery -c the EMPTY`,
`rtf text EMPTY.rtf` (a document of `{\\rtf1}`), `rsc list EMPTY.rsc` (a
container without resources), `spell check -l --dict DICT EMPTY` (a
dictionary of three words), beside `grep -F -c the EMPTY`. Rounds
interleave the programs (grep, squery, grep, rtf, ... in turn: grep runs
before every tool, and its figure is the median of all its runs), the first
round is dropped, the figures are medians, and every output and exit code is
checked after every round. The goal: each tool starts within 1.5 times
grep's time.

Usage: bench/startup.py [--rounds N] [--compare OTHER_BUILD_DIR] [BUILD_DIR]
(default build/release). With --compare, the tools of another build (e.g.
an older version) run in the same rounds, so that before and after come
from one run.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interleave  # noqa: E402

GOAL = 1.5


def expect(output, code):
    """A check that the output is exactly `output` and the exit code `code`."""

    def check(path, rc):
        if rc != code:
            return "exit %d, expected %d" % (rc, code)
        with open(path, "rb") as f:
            got = f.read()
        if got != output:
            return "output %r, expected %r" % (got[:80], output)
        return None

    return check


def expect_listing(path, rc):
    if rc != 0:
        return "exit %d" % rc
    with open(path, "rb") as f:
        text = f.read()
    return None if b"0 resources" in text else "unexpected listing %r" % text[:80]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=200, help="timed rounds (default 200)")
    parser.add_argument("build", nargs="?", default=os.path.join(interleave.TOP, "build", "release"),
                        help="the build folder whose tools are timed (default build/release)")
    parser.add_argument("--compare", help="another build folder whose tools run in the same rounds")
    args = parser.parse_args()

    def programs_of(build):
        tools = os.path.join(os.path.abspath(build), "tools")
        found = {
            "squery": os.path.join(tools, "squery"),
            "rtf": os.path.join(tools, "rtf"),
            "rsc": os.path.join(tools, "rsc"),
            "spell": os.path.join(tools, "spell", "spell"),
        }
        for name, path in found.items():
            if not os.access(path, os.X_OK):
                sys.exit("%s is not built: %s (cmake --build --preset release)" % (name, path))
        return found

    programs = programs_of(args.build)
    builds = [("", programs)]
    if args.compare:
        builds.append(("@compare", programs_of(args.compare)))
    grep = shutil.which("grep")

    work = tempfile.mkdtemp(prefix="koz-startup-")
    try:
        empty = os.path.join(work, "empty.txt")
        open(empty, "wb").close()
        empty_rtf = os.path.join(work, "empty.rtf")
        with open(empty_rtf, "wb") as f:
            f.write(b"{\\rtf1}")
        # An empty container: one resource added and removed again (listing
        # an empty file opens it read-only and so no longer makes one).
        empty_rsc = os.path.join(work, "empty.rsc")
        subprocess.run([programs["rsc"], "add", empty_rsc, "TEXT", "1", "--text", "x"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([programs["rsc"], "remove", empty_rsc, "TEXT", "1"], check=True, stdout=subprocess.DEVNULL)
        words = os.path.join(work, "words.txt")
        with open(words, "w") as f:
            f.write("the\nquick\nfox\n")
        dictionary = os.path.join(work, "dict")
        os.mkdir(dictionary)
        subprocess.run([programs["spell"], "build", words, dictionary], check=True, stdout=subprocess.DEVNULL)

        tools = []
        for suffix, tool in builds:
            tools += [
                ("squery" + suffix, [tool["squery"], "-c", "the", empty], None, expect(b"", 1)),
                ("rtf" + suffix, [tool["rtf"], "text", empty_rtf], None, expect(b"", 0)),
                ("rsc" + suffix, [tool["rsc"], "list", empty_rsc], None, expect_listing),
                ("spell" + suffix, [tool["spell"], "check", "-l", "--dict", dictionary, empty], None, expect(b"", 0)),
            ]
        # grep runs before each tool, so that every tool starts after grep
        # and grep after a tool: a program started right after another that
        # loads the same libraries finds their pages warm in the caches and
        # starts about 0.2 ms sooner, which would favour all but the first.
        commands = []
        for i, tool in enumerate(tools):
            commands += [("grep#%d" % i, [grep, "-F", "-c", "the", empty], None, expect(b"0\n", 1)), tool]
        print(interleave.machine_line())
        print("# %d rounds, interleaved, first dropped; wall time of whole processes on empty input" % args.rounds)
        results = interleave.interleave(commands, rounds=args.rounds, work=work)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    greps = ["grep#%d" % i for i in range(len(tools))]
    base = statistics.median([t for name in greps for t in interleave.wall_samples(name)])
    base_cpu = statistics.median([t for name in greps for t in interleave.cpu_samples(name)])
    grep_rss = max(results[name][1] for name in greps)
    print("%-16s %10s %10s %14s %6s  %-7s %s" % ("program", "median ms", "peak kB", "x grep's time", "goal", "verdict",
                                                "(cpu ms, x grep's cpu)"))
    print("%-16s %10.2f %10d %14s %6s  %-7s (cpu %.2f ms)" % ("grep", base * 1000, grep_rss, "1.00", "", "",
                                                               base_cpu * 1000))
    for suffix, _ in builds:
        for name in ("squery", "rtf", "rsc", "spell"):
            seconds, rss = results[name + suffix]
            times = seconds / base
            cpu = interleave.cpu_seconds(name + suffix)
            print("%-16s %10.2f %10d %14.2f %6s  %-7s (cpu %.2f ms, %.2fx)" % (
                name + suffix, seconds * 1000, rss, times, "<=%.1f" % GOAL, "met" if times <= GOAL else "MISSED",
                cpu * 1000, cpu / base_cpu))
    return 0


if __name__ == "__main__":
    sys.exit(main())
