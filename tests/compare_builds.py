#!/usr/bin/env python3
"""Runs the same random work through two builds and reports every difference.

    tests/compare_builds.py OLD_BUILD NEW_BUILD [--dialogues N] [--commands N] [--seed S]
                            [--kinds ttt,cct,path,batch] [-- EXTRA...]

OLD_BUILD and NEW_BUILD are build folders (each with src/ferrokin3, src/ferrokin4 and,
for --commands, src/ferrokin). Each random dialogue is fed to both builds' programs in
an empty folder of its own (with a `cooling` file for heat treatment 4), and their
console output, "out", "ruf" and exit status are compared byte for byte. Each random
companion command (ttt, cct, path and batch on a random steel) is compared on its
standard output and status. Extra arguments after `--` are added to every companion
command of the NEW build only (e.g. `-- --phases bainite` once the old build has no
such option); with `--kinds path` only path commands are drawn, so that an option
of that command alone can be given.

Exit status 0 when nothing differs, 1 otherwise. The answers are drawn inside and, now
and then, outside the dialogue's limits, so the re-asking paths are compared too.
"""

from __future__ import annotations

import argparse
import random
import subprocess
import sys
import tempfile
from pathlib import Path


def draw_steel(rng: random.Random) -> list[float]:
    return [
        round(rng.uniform(0.02, 1.2), 3),
        round(rng.uniform(0, 2.0), 3),
        round(rng.uniform(0, 3.0), 3),
        round(rng.uniform(0, 3.0) if rng.random() < 0.4 else 0.0, 3),
        round(rng.uniform(0, 0.8), 3),
        round(rng.uniform(0, 2.0) if rng.random() < 0.5 else 0.0, 3),
        round(rng.uniform(0, 0.3) if rng.random() < 0.3 else 0.0, 3),
    ]


def maybe_bad(rng: random.Random, value: str) -> list[str]:
    """Now and then an answer the dialogue re-asks before the good one."""
    if rng.random() < 0.03:
        return [rng.choice(["abc", "-5", "1e9", "", "0.4.4"]), value]
    return [value]


def draw_dialogue(rng: random.Random) -> tuple[str, str | None]:
    mode = rng.choice([1, 1, 2, 3, 3, 4, 4])
    answers: list[str] = [str(mode)]
    cooling = None
    if mode == 3:
        answers += [f"{rng.uniform(450, 950):.1f}", f"{10 ** rng.uniform(0, 4.5):.2f}"]
    if mode == 4:
        rows = []
        t, c = 0.0, rng.uniform(550, 950)
        for _ in range(rng.randint(2, 12)):
            rows.append(f"{t:g}, {c:.1f}")
            t += 10 ** rng.uniform(0, 3.5)
            c -= rng.uniform(0, 80)
        cooling = "\n".join(rows) + "\n"
    for value in draw_steel(rng):
        answers += maybe_bad(rng, repr(value))
    answers.append(f"{rng.uniform(5, 150):.1f}")
    if mode in (1, 2):
        # Mostly above Ms; one below it is asked again, and the answers after it
        # are then read one question late (still the same for both builds).
        answers.append(f"{rng.uniform(300, 650):.0f}")
    anneal = rng.random() < 0.2
    answers.append("1" if anneal else "0")
    if anneal:
        answers += [f"{rng.uniform(0.1, 0.9):.2f}", f"{rng.uniform(700, 850):.0f}"]
    if mode == 2:
        answers.append(f"{rng.uniform(0.02, 0.6):.2f}")
    return "\n".join(answers) + "\n", cooling


def run_dialogue(program: Path, stdin: str, cooling: str | None) -> tuple:
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        if cooling is not None:
            (work / "cooling").write_text(cooling)
        done = subprocess.run([str(program)], input=stdin.encode(), cwd=work,
                              capture_output=True, timeout=120)
        files = tuple((work / name).read_bytes() if (work / name).exists() else None
                      for name in ("out", "ruf"))
        return done.returncode, done.stdout, done.stderr, files


def steel_options(rng: random.Random) -> list[str]:
    names = ["--C", "--Si", "--Mn", "--Ni", "--Mo", "--Cr", "--V"]
    steel = draw_steel(rng)
    steel[0] = max(steel[0], 0.05)
    options: list[str] = []
    for name, value in zip(names, steel):
        options += [name, repr(value)]
    return options + ["--grain-size", f"{rng.uniform(5, 150):.1f}"]


KINDS = ["ttt", "cct", "path", "batch"]


def draw_command(rng: random.Random, work: Path, index: int,
                 kinds: list[str] = KINDS) -> list[str]:
    kind = rng.choice(kinds)
    if kind == "ttt":
        return ["ttt", *steel_options(rng), "--step", rng.choice(["5", "10", "25"])]
    if kind == "cct":
        return ["cct", *steel_options(rng), "--times", "10,100,1000,10000"]
    if kind == "path":
        history = work / f"history{index}.csv"
        t, c, rows = 0.0, rng.uniform(600, 950), ["time_s,temperature_C"]
        for _ in range(rng.randint(2, 30)):
            rows.append(f"{t:g},{c:.2f}")
            t += 10 ** rng.uniform(-1, 3)
            c = max(c - rng.uniform(0, 60), -50)
        history.write_text("\n".join(rows) + "\n")
        return ["path", *steel_options(rng), str(history)]
    batch = work / f"steels{index}.csv"
    rows = ["id,C,Si,Mn,Ni,Mo,Cr,V,grain_size"]
    for n in range(rng.randint(1, 20)):
        steel = draw_steel(rng)
        steel[0] = max(steel[0], 0.05)
        rows.append(f"s{n}," + ",".join(map(repr, steel)) + f",{rng.uniform(5, 150):.1f}")
    batch.write_text("\n".join(rows) + "\n")
    return ["batch", str(batch)]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old", type=Path)
    parser.add_argument("new", type=Path)
    parser.add_argument("--dialogues", type=int, default=400)
    parser.add_argument("--commands", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--kinds", default=",".join(KINDS),
                        help="the companion commands drawn, comma-separated")
    # What follows `--` goes to the new build's commands; split off here, since
    # argparse would not give it to a positional after OLD and NEW.
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    argv = argv[:argv.index("--")] if "--" in argv else argv
    args = parser.parse_args(argv)
    args.extra = extra
    args.old, args.new = args.old.resolve(), args.new.resolve()
    kinds = args.kinds.split(",")
    if not kinds or any(kind not in KINDS for kind in kinds):
        parser.error(f"--kinds: {args.kinds!r} is not a list of {', '.join(KINDS)}")
    rng = random.Random(args.seed)
    differences = 0
    for i in range(args.dialogues):
        stdin, cooling = draw_dialogue(rng)
        for program in ("ferrokin3", "ferrokin4"):
            old = run_dialogue(args.old / "src" / program, stdin, cooling)
            new = run_dialogue(args.new / "src" / program, stdin, cooling)
            if old != new:
                differences += 1
                print(f"dialogue {i} ({program}) differs; answers:\n{stdin}"
                      f"cooling:\n{cooling}", file=sys.stderr)
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        for i in range(args.commands):
            command = draw_command(rng, work, i, kinds)
            old = subprocess.run([str(args.old / "src" / "ferrokin"), *command],
                                 capture_output=True, timeout=300)
            new = subprocess.run([str(args.new / "src" / "ferrokin"), *command, *args.extra],
                                 capture_output=True, timeout=300)
            if (old.returncode, old.stdout) != (new.returncode, new.stdout):
                differences += 1
                print(f"command {i} differs: ferrokin {' '.join(command)}", file=sys.stderr)
    print(f"{args.dialogues} dialogues x 2 programs, {args.commands} commands: "
          f"{differences} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
