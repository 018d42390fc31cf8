"""The ferrokin program to compare with, steels of every kind, and
comparisons of DataFrames with the program's CSV tables to the bit."""

import csv
import io
import math
import struct
import subprocess

import pandas as pd

# Steels of every kind: without a nose between Ms and Bs (most steels) and
# with one, the leanest the limits admit, carbon beyond the kinetic law's range
# (times that are not positive, coolings that cannot be told, Ms below the
# grid), and no bainite anywhere (no Bs).
STEELS = {
    "0.4C-2Mn": dict(C=0.4, Mn=2.0, grain_size=50),
    "0.4C-NiCrMo": dict(C=0.4, Si=0.2, Mn=0.7, Ni=1.8, Mo=0.25, Cr=0.8, grain_size=30),
    "0.25C-SiMnMoV": dict(C=0.25, Si=1.5, Mn=2.5, Mo=1.0, V=0.1, grain_size=5),
    "0.36C-SiMo-nose": dict(C=0.36, Si=2.2, Mn=1.0, Ni=0.2, Mo=0.75, grain_size=130),
    "leanest": dict(C=0.0001, grain_size=1000),
    "1C-high-alloy": dict(C=1.0, Mn=2.5, Ni=4.0, Mo=0.5, Cr=3.0, grain_size=20),
    "1.2C-MnNiCr": dict(C=1.2, Mn=3.0, Ni=4.0, Cr=3.0, grain_size=20),
    "1.8C-no-Bs": dict(C=1.8, Si=1.8, Mn=2.75, Cr=1.2, V=0.35, grain_size=50),
}


def number_text(value):
    """The shortest text that reads back to the same double."""
    return repr(float(value))


def steel_options(steel):
    options = []
    for symbol, value in steel.composition.items():
        if symbol == "C" or value != 0.0:
            options += [f"--{symbol}", number_text(value)]
    return options + ["--grain-size", number_text(steel.grain_size)]


def list_option(values):
    return ",".join(number_text(v) for v in values)


class Program:
    """The ferrokin program, run with its CSV on standard output."""

    def __init__(self, path):
        self.path = path

    def run(self, *arguments, check=True):
        done = subprocess.run([str(self.path), *map(str, arguments)], capture_output=True,
                              text=True, timeout=300)
        if check and done.returncode != 0:
            raise AssertionError(f"ferrokin {' '.join(map(str, arguments))}: status "
                                 f"{done.returncode}: {done.stderr}")
        return done

    def table(self, *arguments):
        """(header, rows, standard error) of a command's CSV."""
        done = self.run(*arguments)
        header, rows = records(done.stdout)
        return header, rows, done.stderr


def records(text):
    """(header, rows) of a CSV text."""
    rows = list(csv.reader(io.StringIO(text, newline="")))
    return rows[0], rows[1:]


def bits(value):
    return struct.pack("<d", value)


def _same_cell(value, text):
    if text == "":
        return pd.isna(value)
    if isinstance(value, str):
        return value == text
    if isinstance(value, int):
        return str(value) == text
    expected = float(text)
    value = float(value)
    if math.isnan(expected):
        return math.isnan(value) and math.copysign(1, value) == math.copysign(1, expected)
    return bits(value) == bits(expected)


def assert_same_table(df, header, rows):
    """The DataFrame holds the CSV's columns and every cell to the bit: an
    empty field is a missing value, a number the same double."""
    assert list(df.columns) == header
    assert len(df) == len(rows)
    for j, name in enumerate(header):
        values = df[name].tolist()
        for i, row in enumerate(rows):
            assert _same_cell(values[i], row[j]), (
                f"row {i}, column {name}: {values[i]!r} where the program writes {row[j]!r}")
