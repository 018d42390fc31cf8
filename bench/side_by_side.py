#!/usr/bin/python3
"""Two builds timed side by side: whole commands and benchmarks, A B A B, with their ratios.

    /usr/bin/python3 bench/side_by_side.py BEFORE_BUILD AFTER_BUILD [--pairs N] [--core C]

BEFORE_BUILD and AFTER_BUILD are build folders (build/ of two checkouts, e.g. of the commit
before a change, in a worktree of its own, and of HEAD). Each whole command runs once in each
build for the page cache, then N pairs in turn (before, after, before, after ...) pinned to one
core, so that a change in the machine's load falls on both; its CPU (user + system, from the
operating system's accounting of the finished child) is compared pair by pair. Then each Google
Benchmark both builds have runs once in each in turn, N/10 rounds (at least 3). Printed: each
median before and after and the median of the ratios after / before. A command an older build
does not take (an option it lacks) is run in the first of its forms that it takes, and said so.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

STEEL = ["--C", "0.4", "--Mn", "2", "--grain-size", "50"]
DIALOGUE_STEEL = "0.4\n0\n2\n0\n0\n0\n0\n50\n"

# name, program (under src/), forms of its arguments (the first a build takes), answers.
COMMANDS = [
    ("ferrokin --version", "ferrokin", [["--version"]], None),
    ("ferrokin ttt, bainite alone", "ferrokin",
     [["ttt"] + STEEL + ["--phases", "bainite"], ["ttt"] + STEEL], None),
    ("ferrokin ttt", "ferrokin", [["ttt"] + STEEL], None),
    ("ferrokin cct, bainite alone, 1 thread", "ferrokin",
     [["cct"] + STEEL + ["--phases", "bainite", "--threads", "1"],
      ["cct"] + STEEL + ["--threads", "1"]], None),
    ("ferrokin cct, 1 thread", "ferrokin", [["cct"] + STEEL + ["--threads", "1"]], None),
    ("ferrokin3 heat treatment 1", "ferrokin3", [[]], "1\n" + DIALOGUE_STEEL + "400\n0\n"),
    ("ferrokin3 heat treatment 4", "ferrokin3", [[]], "4\n" + DIALOGUE_STEEL + "0\n"),
]
# The cooling heat treatment 4 reads: 50 rows from 800 C to 200 C over 1000 s.
COOLING = "".join(f"{1000.0 * i / 49.0!r} {800.0 - 600.0 * i / 49.0!r}\n" for i in range(50))

BENCHMARKS = [
    ("bench_diagrams", "BM_TttDefault"),
    ("bench_diagrams", "BM_CctDefault/1/real_time"),
    ("bench_diagrams", "BM_CctExact1K/1/real_time"),
    ("bench_diagrams", "BM_TttAllProducts"),
    ("bench_diagrams", "BM_CctAllProducts/steel:0/all:1"),
    ("bench_hardenability", "BM_EndQuenchCurve"),
    ("bench_heat_flow", "BM_EndQuenchThermal"),
]


def process_cpu(argv, runs, answers=None, core=None):
    """User + system seconds of each of `runs` whole runs of argv (one more, first, not kept);
    None if a run fails or the program is not there. The child is spawned (no Python runs in it before its program) on
    `core`, to which this process is pinned meanwhile."""
    if not os.access(argv[0], os.X_OK):
        return None
    allowed = os.sched_getaffinity(0)
    if core is not None:
        os.sched_setaffinity(0, [core])
    times = []
    try:
        with open(os.devnull, "wb") as sink:
            for _ in range(runs + 1):
                with open(answers or os.devnull, "rb") as stdin:
                    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[
                        (os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
                        (os.POSIX_SPAWN_DUP2, sink.fileno(), 1),
                        (os.POSIX_SPAWN_DUP2, sink.fileno(), 2)])
                    _, status, usage = os.wait4(pid, 0)
                if os.waitstatus_to_exitcode(status) != 0:
                    return None
                times.append(usage.ru_utime + usage.ru_stime)
    finally:
        os.sched_setaffinity(0, allowed)
    return times[1:]


def benchmark_ms(build, program, name):
    """One run of a Google Benchmark, its real time in ms; None if the build lacks it."""
    path = build / "bench" / program
    if not path.exists():
        return None
    out = subprocess.run([str(path), f"--benchmark_filter=^{name}$", "--benchmark_format=json"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if out.returncode != 0:
        return None
    found = [b for b in json.loads(out.stdout)["benchmarks"] if b["name"] == name]
    if not found:
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return found[0]["real_time"] * scale[found[0]["time_unit"]]


def report(name, before, after, note=""):
    ratios = [a / b for a, b in zip(after, before) if b > 0]
    ratio = f"{statistics.median(ratios):.3f}" if ratios else "n/a"
    print(f"{name:<42} {statistics.median(before) * 1e3:9.3f} ms {statistics.median(after) * 1e3:9.3f}"
          f" ms   {ratio}{note}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--pairs", type=int, default=31, help="pairs of whole runs (31)")
    parser.add_argument("--core", type=int, default=max(os.sched_getaffinity(0)),
                        help="the core the whole runs are pinned to (the last allowed)")
    args = parser.parse_args()
    builds = [Path(args.before).resolve(), Path(args.after).resolve()]
    print(f"{'':<42} {'before':>12} {'after':>12}   after/before (median of the pairs)")
    with tempfile.TemporaryDirectory() as scratch:
        (Path(scratch) / "cooling").write_text(COOLING)
        here = os.getcwd()
        os.chdir(scratch)
        try:
            for name, program, forms, answers in COMMANDS:
                answers_path = None
                if answers is not None:
                    answers_path = Path(scratch) / "answers"
                    answers_path.write_text(answers)
                chosen = []
                for build in builds:
                    argv = next((
                        [str(build / "src" / program)] + form for form in forms
                        if process_cpu([str(build / "src" / program)] + form, 0, answers_path)
                        is not None), None)
                    chosen.append(argv)
                if None in chosen:
                    print(f"{name:<42} not run: a build lacks it")
                    continue
                times = [[], []]
                for _ in range(args.pairs):
                    for which, argv in enumerate(chosen):
                        times[which] += process_cpu(argv, 1, answers_path, args.core) or [0.0]
                note = "" if chosen[0][1:] == chosen[1][1:] else "   (before: " + " ".join(
                    chosen[0][1:]) + ")"
                report(name, times[0], times[1], note)
        finally:
            os.chdir(here)
    rounds = max(3, args.pairs // 10)
    for program, name in BENCHMARKS:
        times = [[], []]
        for _ in range(rounds):
            for which, build in enumerate(builds):
                ms = benchmark_ms(build, program, name)
                if ms is not None:
                    times[which].append(ms / 1e3)
        if len(times[0]) != rounds or len(times[1]) != rounds:
            print(f"{name:<42} not run: a build lacks it")
            continue
        report(name, times[0], times[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
