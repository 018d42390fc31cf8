#!/usr/bin/python3
"""Throughput of two builds of the companion program on one CPU: `ferrokin cct`
over a set of steels, and `ferrokin batch` over a generated file.

    /usr/bin/python3 bench/cli_throughput.py BEFORE AFTER [--rounds N]
        [--cct-before ARGS] [--cct-after ARGS] [--batch-rows N]

BEFORE and AFTER are paths to ferrokin executables. Every run is pinned to one
CPU (the same for both builds), so a program that starts a thread per core
still computes on one. The builds take turns (A B A B ...), so that a change in
the machine's load falls on both; the medians of the rounds and their ratio
are printed. --cct-before and --cct-after are options added to each build's
cct command line (e.g. "--max-step-K 1 --search exact --threads 1" for a
build whose defaults differ from the other's): the two must name the same
work. The batch rows are spread over the usual low-alloy ranges by a fixed
sequence, so every run computes the same steels.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import tempfile
import time

# Steels of the cct runs, wt% C Si Mn Ni Mo Cr V and grain size in micrometres.
CCT_STEELS = [
    (0.4, 0, 2, 0, 0, 0, 0, 50),
    (0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0, 50),
    (0.2, 1.5, 1.5, 0, 0.3, 0, 0, 30),
    (0.1, 0.3, 1.2, 0.5, 0.2, 0.3, 0.05, 80),
    (0.6, 0.3, 0.8, 0, 0, 1.0, 0, 40),
]
ELEMENTS = ["--C", "--Si", "--Mn", "--Ni", "--Mo", "--Cr", "--V"]


def batch_file(path, rows):
    """The rows of bench/batch_files.sh, made by the same sequence."""
    x = 12345
    with open(path, "w") as out:
        out.write("id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\n")
        for i in range(rows):
            values = []
            for scale, offset in ((0.95, 0.05), (2.0, 0), (2.7, 0.3), (3.0, 0), (1.0, 0),
                                  (2.0, 0), (0.3, 0), (90, 10)):
                x = (x * 1103515245 + 12345) % 2147483648
                values.append(offset + scale * x / 2147483648)
            out.write(f"steel-{i}," + ",".join(f"{v:.4f}" for v in values) + "\n")


def timed(command, cpu):
    """Wall time of one run of `command` pinned to `cpu`, output discarded."""
    began = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
    return time.perf_counter() - began


def compare(name, commands, rounds, cpu):
    for command in commands:  # warm the page cache
        timed(command, cpu)
    times = [[], []]
    for _ in range(rounds):
        for which, command in enumerate(commands):
            times[which].append(timed(command, cpu))
    before, after = (statistics.median(t) for t in times)
    print(f"{name}: before {before * 1e3:.1f} ms, after {after * 1e3:.1f} ms, "
          f"before/after {before / after:.2f} (medians of {rounds} rounds, one CPU)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cct-before", default="")
    parser.add_argument("--cct-after", default="")
    parser.add_argument("--batch-rows", type=int, default=5000)
    args = parser.parse_args()
    programs = [os.path.abspath(args.before), os.path.abspath(args.after)]
    cpu = sorted(os.sched_getaffinity(0))[-1]

    def cct_all(program, extra):
        # One command line per steel, run one after another by a shell.
        lines = []
        for steel in CCT_STEELS:
            options = [a for e, v in zip(ELEMENTS, steel[:7]) for a in (e, str(v))]
            options += ["--grain-size", str(steel[7])]
            lines.append(shlex.join([program, "cct", *options, *shlex.split(extra)]))
        return ["/bin/sh", "-c", " && ".join(lines)]

    compare(f"cct, {len(CCT_STEELS)} steels",
            [cct_all(programs[0], args.cct_before), cct_all(programs[1], args.cct_after)],
            args.rounds, cpu)
    with tempfile.TemporaryDirectory() as folder:
        steels = os.path.join(folder, "steels.csv")
        batch_file(steels, args.batch_rows)
        compare(f"batch, {args.batch_rows} steels",
                [[p, "batch", steels, "--threads", "1", "--csv", os.devnull] for p in programs],
                args.rounds, cpu)


if __name__ == "__main__":
    main()
