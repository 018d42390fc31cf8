#!/usr/bin/python3
"""Whole-process timing of two builds of a dialogue program, start-up included.

    /usr/bin/python3 bench/whole_process.py BEFORE AFTER [--pairs N]

BEFORE and AFTER are paths to ferrokin3 (or ferrokin4) executables. Two runs
are timed: heat treatment 1 (0.4 C 2 Mn at 400 C) and heat treatment 4 along a
schedule of 50 rows from 800 C to 200 C over 1000 s (981 points). Each run is
started as a process in a scratch folder, answers from a file, console to
/dev/null; the two builds take turns (A B A B ...) so that a change in the
machine's load falls on both. The medians and their ratio are printed, then the
write system calls of one run of each build if strace is on the PATH.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

STEEL = "0.4\n0\n2\n0\n0\n0\n0\n50\n"
RUNS = {
    "heat treatment 1": ("1\n" + STEEL + "400\n0\n", None),
    "heat treatment 4": (
        "4\n" + STEEL + "0\n",
        "".join(f"{1000.0 * i / 49.0!r} {800.0 - 600.0 * i / 49.0!r}\n" for i in range(50)),
    ),
}


def start(program, answers_path, folder):
    """Starts the program and waits for it; returns the wall time in seconds."""
    with open(answers_path, "rb") as answers, open(os.devnull, "wb") as console:
        began = time.perf_counter()
        pid = os.posix_spawn(
            program,
            [program],
            os.environ,
            file_actions=[
                (os.POSIX_SPAWN_DUP2, answers.fileno(), 0),
                (os.POSIX_SPAWN_DUP2, console.fileno(), 1),
            ],
        )
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - began
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{program} ended with status {os.waitstatus_to_exitcode(status)}")
    return elapsed


def write_calls(program, answers_path):
    """The write system calls of one run, counted by strace, or None."""
    if shutil.which("strace") is None:
        return None
    with open(answers_path, "rb") as answers:
        traced = subprocess.run(
            ["strace", "-f", "-c", "-e", "trace=write,writev", "-o", "/dev/stdout", program],
            stdin=answers,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            check=True,
        )
    calls = 0
    for line in traced.stdout.decode(errors="replace").splitlines():
        fields = line.split()
        if fields and fields[-1] in ("write", "writev"):
            calls += int(fields[3])
    return calls


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--pairs", type=int, default=200, help="A B pairs per run (200)")
    args = parser.parse_args()
    programs = [os.path.abspath(args.before), os.path.abspath(args.after)]

    folder = tempfile.mkdtemp(prefix="ferrokin-whole-process-")
    try:
        os.chdir(folder)
        for name, (answers, cooling) in RUNS.items():
            answers_path = os.path.join(folder, "answers")
            with open(answers_path, "w") as file:
                file.write(answers)
            if cooling is not None:
                with open(os.path.join(folder, "cooling"), "w") as file:
                    file.write(cooling)
            pairs = args.pairs if cooling is None else max(1, args.pairs // 4)
            for program in programs:  # warm the page cache
                start(program, answers_path, folder)
            times = [[], []]
            for _ in range(pairs):
                for which, program in enumerate(programs):
                    times[which].append(start(program, answers_path, folder))
            before, after = (statistics.median(t) for t in times)
            print(f"{name}: before {before * 1e3:.3f} ms, after {after * 1e3:.3f} ms, "
                  f"after/before {after / before:.3f} (medians of {pairs} pairs)")
            calls = [write_calls(program, answers_path) for program in programs]
            if calls[0] is not None:
                print(f"{name}: write system calls before {calls[0]}, after {calls[1]}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
