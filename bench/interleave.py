"""Shared pieces of the benchmark scripts: where the peers and the corpora
are, and whole-process timing with the tools' rounds interleaved.

The peers' folder comes from KOZ_PEERS, by default ../shared/peers beside
the project root; the corpora go to ANCHOR_DATA, by default
build/bench-data inside the project (generated with the peers' fixed seeds
when missing). Nothing else outside the repository is used.

interleave() runs each command once per round, in turn (A B A B ...),
drops the first round as a warm-up and reports the median wall time of the
rest, with the largest resident set seen. Each command's output goes to a
real file (GNU grep stops at the first match when its output is /dev/null)
and is handed to a check function after every round, so a tool that gets
faster by giving a wrong answer stops the run.
"""
import os
import random
import resource
import statistics
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MB = 1_000_000


def peers_dir():
    path = os.environ.get("KOZ_PEERS", os.path.join(TOP, "..", "shared", "peers"))
    path = os.path.abspath(path)
    if not os.path.exists(os.path.join(path, "gen_corpora.py")):
        sys.exit("the peers' folder %s has no gen_corpora.py: set KOZ_PEERS to the peers' folder" % path)
    return path


def data_dir():
    path = os.path.abspath(os.environ.get("ANCHOR_DATA", os.path.join(TOP, "build", "bench-data")))
    os.makedirs(path, exist_ok=True)
    return path


def peer_corpus(name):
    """A corpus file of the peers' generator, generated on first use."""
    data = data_dir()
    path = os.path.join(data, name)
    if not os.path.exists(path):
        print("# generating the peers' corpora in %s" % data, file=sys.stderr)
        subprocess.run([sys.executable, os.path.join(peers_dir(), "gen_corpora.py"), data], check=True,
                       stdout=subprocess.DEVNULL)
    return path


def sized_text(megabytes):
    """The first MEGABYTES x 10^6 bytes of the peers' text, cut at a line end."""
    path = os.path.join(data_dir(), "text%dm.cut.txt" % megabytes)
    if not os.path.exists(path):
        with open(peer_corpus("text50.txt"), "rb") as f:
            data = f.read(megabytes * MB)
        end = data.rfind(b"\n")
        with open(path + ".part", "wb") as f:
            f.write(data[: end + 1])
        os.replace(path + ".part", path)
    return path


def sized_random(megabytes):
    """MEGABYTES x 10^6 random bytes (Mersenne Twister, seeded with the size)."""
    path = os.path.join(data_dir(), "random%dm.bin" % megabytes)
    if not os.path.exists(path):
        with open(path + ".part", "wb") as f:
            f.write(random.Random(megabytes).randbytes(megabytes * MB))
        os.replace(path + ".part", path)
    return path


def _run_once(command, stdin, stdout):
    fin = open(stdin, "rb") if stdin else open(os.devnull, "rb")
    fout = open(stdout, "wb")
    try:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdin=fin, stdout=fout, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        error = process.stderr.read().decode(errors="replace")
        process.stderr.close()
        return seconds, process.returncode, usage.ru_utime + usage.ru_stime, error
    finally:
        fin.close()
        fout.close()


def peak_rss_kb(command, stdin, out):
    """The command's largest resident set in kB, from GNU time in a separate,
    untimed run (the forking Python's own size would hide in wait4's figure;
    for a pipeline run by bash it is the largest of its processes)."""
    if not os.path.exists("/usr/bin/time"):
        return -1
    report = out + ".rss"
    _run_once(["/usr/bin/time", "-f", "%M", "-o", report, "--"] + command, stdin, out)
    try:
        return int(open(report).read().split()[-1])
    except (OSError, ValueError, IndexError):
        return -1
    finally:
        if os.path.exists(report):
            os.remove(report)


def interleave(tools, rounds=5, work=None):
    """tools: list of (name, command, stdin_path_or_None, check(output_path, rc) -> error or None).
    Returns {name: (median_seconds, max_rss_kB)} over rounds after one warm-up round;
    cpu_seconds() then gives each tool's median processor time (user + system,
    a pipeline's processes included), steadier than wall time on a busy machine."""
    work = work or data_dir()
    times = {name: [] for name, *_ in tools}
    _cpu.clear()
    rss = {}
    out = os.path.join(work, "out.%d" % os.getpid())
    for round_number in range(rounds + 1):
        for name, command, stdin, check in tools:
            seconds, rc, cpu, error = _run_once(command, stdin, out)
            problem = check(out, rc) if check else (None if rc == 0 else "exit %d" % rc)
            if problem:
                sys.exit("%s: %s (%s) %s" % (name, problem, " ".join(command), error.strip()))
            if round_number > 0:
                times[name].append(seconds)
                _cpu.setdefault(name, []).append(cpu)
    for name, command, stdin, _ in tools:
        rss[name] = peak_rss_kb(command, stdin, out)
    try:
        os.remove(os.path.join(work, "out.%d" % os.getpid()))
    except FileNotFoundError:
        pass
    _wall.clear()
    _wall.update(times)
    return {name: (statistics.median(times[name]), rss[name]) for name in times}


_cpu = {}
_wall = {}


def wall_samples(name):
    """Every timed run's wall time of a tool in the last interleave() call."""
    return _wall[name]


def cpu_samples(name):
    """Every timed run's processor time of a tool in the last interleave() call."""
    return _cpu[name]


def cpu_seconds(name):
    """Median processor time of a tool in the last interleave() call."""
    return statistics.median(_cpu[name])


def verdict(ratio, goal):
    return "met" if ratio >= goal else "MISSED"


def machine_line():
    return "# %d cores, load %s, python %s" % (os.cpu_count(), open("/proc/loadavg").read().split()[0],
                                             sys.version.split()[0])
