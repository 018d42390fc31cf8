#!/usr/bin/python3
"""The C and Fortran examples against `ferrokin path`: on one history file, the
final ferrite, pearlite, bainite (and the martensite, where the history ends
below Ms), the retained austenite and the hardness that each example prints
must be the command's with one step per row, to the bit.

  compare_examples.py FERROKIN HISTORY.csv EXAMPLE...
"""
import csv
import os
import subprocess
import sys
import tempfile

# The examples' steel, a 4340-like one.
STEEL = ["--C", "0.4", "--Si", "0.2", "--Mn", "0.7", "--Ni", "1.8", "--Mo", "0.25",
         "--Cr", "0.8", "--grain-size", "50"]


def command_fractions(ferrokin, history):
    with tempfile.TemporaryDirectory() as folder:
        summary = os.path.join(folder, "summary.csv")
        subprocess.run([ferrokin, "path", *STEEL, history, "--substeps", "1", "--csv", "/dev/null",
                        "--summary", summary], check=True, stderr=subprocess.DEVNULL)
        with open(summary, newline="") as text:
            (row,) = list(csv.DictReader(text))
    found = {name: float(row[name])
             for name in ("ferrite_fraction", "pearlite_fraction", "bainite_fraction",
                          "retained_austenite")}
    if row["status"] == "martensite":
        found["martensite_fraction"] = float(row["martensite_fraction"])
    if row["HV"] != "":
        found["hardness_HV"] = float(row["HV"])
    return found


def example_fractions(program, history):
    printed = subprocess.run([program, history], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in printed.splitlines():
        words = line.split()
        if len(words) == 2 and (words[0].endswith("_fraction") or
                                words[0] in ("retained_austenite", "hardness_HV")):
            found[words[0]] = float(words[1])
    return found


def main():
    ferrokin, history, examples = sys.argv[1], sys.argv[2], sys.argv[3:]
    expected = command_fractions(ferrokin, history)
    failed = 0
    for program in examples:
        got = example_fractions(program, history)
        same = got.keys() == expected.keys() and all(got[k] == expected[k] for k in expected)
        print(("same" if same else "DIFFERENT"), program, got, "ferrokin path:", expected)
        failed += not same
    print(f"examples agreeing with ferrokin path: {len(examples) - failed} of {len(examples)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
