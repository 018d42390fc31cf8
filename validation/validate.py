#!/usr/bin/python3
"""How far ferrokin's Ms and Bs lie from published measurements.

Runs the model on the two published tables in validation/data (measured Ms of
van Bohemen 2012, measured Bs of Schuscha et al. 2025) and writes to
validation/results:

  ms_rows.csv, bs_rows.csv        every row: inputs as published, the measured
                                  value, each prediction, its error, the status
  ms_summary.csv, bs_summary.csv  n, mean error, mean absolute error, RMSE and
                                  the largest error of each prediction, for all
                                  steels and for C <= 0.6 wt%
  grain_size.csv                  the nose and the 1 % times at 10 to 200 um
  *.svg                           parity plots and residuals against carbon

and the PNGs of the plots to docs/. The tables in Markdown go into the marked
blocks of docs/validation.md and README.md.

    PYTHONPATH=build/python /usr/bin/python3 validation/validate.py
    PYTHONPATH=build/python /usr/bin/python3 validation/validate.py --check

--check computes everything again and compares every number of the committed
CSV files and Markdown blocks with what it computes, to the bit (as round-trip
text); it names each number that changed and exits with status 1. It draws the
plots into a scratch folder, so that they are known to draw, but does not
compare them.
"""

import argparse
import csv
import io
import math
import sys
import tempfile
import textwrap
import warnings
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "validation" / "data"
RESULTS = ROOT / "validation" / "results"
DOCS = ROOT / "docs"
DOCUMENTS = (DOCS / "validation.md", ROOT / "README.md")

try:
    import numpy as np
    import pandas as pd

    import ferrokin
    import ferrokin.starts
except ImportError as error:
    sys.exit(f"validate.py: {error}; run it with Debian's /usr/bin/python3 and the built "
             "module on the path: PYTHONPATH=<build>/python")

# Neither table gives the austenite grain size. The model's Ms and Bs do not
# depend on it (the script checks that at GRAIN_SIZES_CHECKED); the batch needs one.
GRAIN_SIZE = 50.0  # um
GRAIN_SIZES_CHECKED = (10.0, 200.0)  # um

# The steels of the subset, and the misses listed.
CARBON_SUBSET = 0.6  # wt%
MISS = 50.0  # K
BAND = 25.0  # K, the band of the parity plots

# The elements the model does not know, and the most of each a row may hold.
UNKNOWN_ELEMENTS = {"Co": 0.0, "Al": 0.1}  # wt%


# ---- Baselines: the classic formulas, as published (C, wt%)

def andrews_ms(c):
    """K. W. Andrews, "Empirical formulae for the calculation of some
    transformation temperatures", J. Iron Steel Inst. 203 (1965) 721-727; the
    linear formula."""
    return 539 - 423 * c["C"] - 30.4 * c["Mn"] - 17.7 * c["Ni"] - 12.1 * c["Cr"] - 7.5 * c["Mo"]


def steven_haynes_bs(c):
    """W. Steven and A. G. Haynes, "The temperature of formation of martensite
    and bainite in low-alloy steels", J. Iron Steel Inst. 183 (1956) 349-359."""
    return 830 - 270 * c["C"] - 90 * c["Mn"] - 37 * c["Ni"] - 70 * c["Cr"] - 83 * c["Mo"]


# ---- The data sets

@dataclass
class DataSet:
    name: str           # "ms" or "bs"
    file: str
    header: tuple       # the columns, as published
    id_column: str
    measured: str       # column of the measured temperature, C
    listed: tuple = ()  # predictions listed in the table: (column, label)


MS = DataSet(
    "ms", "ms_van_bohemen_2012.csv",
    ("no", "ref", "grade", "C", "Mn", "Si", "Cr", "Ni", "Mo", "V", "measured_Ms_C",
     "van_bohemen_2012_Ms_C", "jmatpro_Ms_C"),
    "no", "measured_Ms_C",
    (("van_bohemen_2012_Ms_C", "van Bohemen (2012), listed: fitted to data with these steels"),
     ("jmatpro_Ms_C", "commercial program (JMatPro), listed")))
BS = DataSet(
    "bs", "bs_schuscha_2025.csv",
    ("nr", "source_ref", "C", "Mn", "Si", "Ni", "Cr", "Mo", "V", "Co", "Al", "measured_Bs_C"),
    "nr", "measured_Bs_C")

TEXT_COLUMNS = {"no", "ref", "grade", "nr", "source_ref"}


class Fault(Exception):
    """A fault of the data or of the committed results: the message says where."""


def read_table(data_set):
    """The rows of a data set as dicts of the published texts."""
    path = DATA / data_set.file
    try:
        text = path.read_text(encoding="utf-8")
    except (OSError, UnicodeError) as error:
        raise Fault(f"{path}: {error}") from None
    reader = csv.reader(io.StringIO(text, newline=""))
    rows = list(reader)
    if not rows or tuple(rows[0]) != data_set.header:
        raise Fault(f"{path}: the header must be {','.join(data_set.header)}")
    table = []
    ids = set()
    for line, row in enumerate(rows[1:], start=2):
        if len(row) != len(data_set.header):
            raise Fault(f"{path}:{line}: {len(row)} fields, not {len(data_set.header)}")
        cells = dict(zip(data_set.header, row))
        if not cells[data_set.id_column] or cells[data_set.id_column] in ids:
            raise Fault(f"{path}:{line}: the {data_set.id_column} "
                        f"'{cells[data_set.id_column]}' is empty or not unique")
        ids.add(cells[data_set.id_column])
        table.append(cells)
    return table


def number(text):
    """The value of a numeric cell, or None where it is not a finite number."""
    try:
        value = float(text)
    except ValueError:
        return None
    return value if math.isfinite(value) else None


# ---- Computing the rows

@dataclass
class Row:
    id: str
    cells: dict                                  # as published
    values: dict = field(default_factory=dict)   # numeric cells, None where not a number
    reasons: list = field(default_factory=list)  # why excluded
    predicted: dict = field(default_factory=dict)
    status: str = "computed"

    @property
    def computed(self):
        return self.status == "computed"


def rows_of(data_set):
    rows = []
    for cells in read_table(data_set):
        row = Row(cells[data_set.id_column], cells)
        for name in data_set.header:
            if name in TEXT_COLUMNS:
                continue
            row.values[name] = number(cells[name])
            if row.values[name] is None:
                row.reasons.append(f"{name}: '{cells[name]}' is not a number")
        for symbol, most in UNKNOWN_ELEMENTS.items():
            value = row.values.get(symbol)
            if value is not None and value > most:
                row.reasons.append(f"{symbol} {cells[symbol]} wt% lies above {most:g} wt%: "
                                   f"the model knows no {symbol}")
        rows.append(row)
    return rows


def batch_of(rows, grain_size):
    """ferrokin.batch over the rows, with the library's reason for each row it refuses."""
    frame = pd.DataFrame({"id": [row.id for row in rows]})
    for symbol in ferrokin.ELEMENTS:
        frame[symbol] = [np.nan if row.values[symbol] is None else row.values[symbol]
                         for row in rows]
    frame["grain_size"] = grain_size
    with warnings.catch_warnings():
        # The refused rows are named below, each with its reason.
        warnings.simplefilter("ignore", ferrokin.BatchWarning)
        return ferrokin.batch(frame)


BATCH_STATUSES = {"ok", "no_nose", "no_bainite"}  # the statuses of a row computed


def compute(data_set):
    rows = rows_of(data_set)
    results = batch_of(rows, GRAIN_SIZE)
    for grain_size in GRAIN_SIZES_CHECKED:
        other = batch_of(rows, grain_size)
        for column in ("Ms_C", "Bs_C", "Bs_status"):
            if not results[column].equals(other[column]):
                raise Fault(f"{data_set.file}: {column} differs between grain sizes "
                            f"{GRAIN_SIZE:g} and {grain_size:g} um")
    for row, (_, result) in zip(rows, results.iterrows()):
        # The library's reason for a row it refuses, first; a cell that is not
        # a number is named already (the batch has it as missing).
        if result["status"] not in BATCH_STATUSES and not result["status"].startswith("no value"):
            row.reasons.insert(0, result["status"])
        if row.reasons:
            row.status = "excluded: " + "; ".join(row.reasons)
        composition = row.values
        if data_set is MS:
            row.predicted["andrews_Ms_C"] = andrews_ms(composition) if not row.reasons else None
            if row.computed:
                row.predicted["ferrokin_Ms_C"] = float(result["Ms_C"])
            for column, _ in data_set.listed:
                row.predicted[column] = composition[column]
        else:
            row.predicted["steven_haynes_Bs_C"] = (steven_haynes_bs(composition)
                                                   if not row.reasons else None)
            if row.computed:
                bainite_start(row, result)
    return rows


def bainite_start(row, result):
    """The T0' Bs of the batch, the start by the nucleation condition, the
    lower of the two and which test limits it."""
    row.predicted["ferrokin_Bs_status"] = result["Bs_status"]
    bs = float(result["Bs_C"]) if result["Bs_status"] == "refined" else None
    steel = ferrokin.Steel(**{symbol: row.values[symbol] for symbol in ferrokin.ELEMENTS},
                           grain_size=GRAIN_SIZE)
    nucleation, nucleation_status = ferrokin.starts.nucleation_start(steel)
    row.predicted["ferrokin_Bs_C"] = bs
    row.predicted["nucleation_start_C"] = nucleation
    row.predicted["nucleation_start_status"] = nucleation_status
    if bs is None:
        # Listed with its status, not compared: no Bs (none), or Bs at the top
        # of the search or higher (above_range).
        row.status = f"Bs {result['Bs_status']}"
        return
    if nucleation_status == "none":
        lower, limited_by = None, "nucleation (none)"
    elif nucleation_status == "refined" and nucleation < bs:
        lower, limited_by = nucleation, "nucleation"
    else:
        lower, limited_by = bs, "T0'"
    row.predicted["lower_Bs_C"] = lower
    row.predicted["Bs_limited_by"] = limited_by


# ---- Statistics

@dataclass
class Prediction:
    column: str
    label: str


MS_PREDICTIONS = (Prediction("ferrokin_Ms_C", "ferrokin: Ms of the steel"),
                  Prediction("andrews_Ms_C", "Andrews (1965), linear"),
                  *(Prediction(column, label) for column, label in MS.listed))
BS_PREDICTIONS = (Prediction("ferrokin_Bs_C", "ferrokin: Bs, T0' test (the default)"),
                  Prediction("lower_Bs_C", "ferrokin: lower of Bs and the nucleation start"),
                  Prediction("steven_haynes_Bs_C", "Steven and Haynes (1956)"))

SUBSETS = (("all", lambda row: True),
           (f"C <= {CARBON_SUBSET:g}", lambda row: row.values["C"] <= CARBON_SUBSET))

SUMMARY_COLUMNS = ("prediction", "steels", "n", "mean_error_K", "mean_absolute_error_K",
                   "rmse_K", "largest_error_K", "largest_error_id")


def error(row, data_set, column):
    """predicted - measured (K), on the rows compared only."""
    predicted = row.predicted.get(column)
    measured = row.values[data_set.measured]
    if not row.computed or predicted is None or measured is None:
        return None
    return predicted - measured


def summary(rows, data_set, predictions):
    """One line per prediction and subset, over the rows where the model's
    default prediction (the first) is compared: the same rows for all."""
    lines = []
    for subset, member in SUBSETS:
        compared = [row for row in rows
                    if member(row) and error(row, data_set, predictions[0].column) is not None]
        for prediction in predictions:
            errors = [(row.id, error(row, data_set, prediction.column)) for row in compared]
            errors = [(id_, e) for id_, e in errors if e is not None]
            n = len(errors)
            values = [e for _, e in errors]
            largest_id, largest = max(errors, key=lambda item: abs(item[1])) if n else ("", None)
            lines.append({
                "prediction": prediction.label, "steels": subset, "n": n,
                "mean_error_K": math.fsum(values) / n if n else None,
                "mean_absolute_error_K": math.fsum(abs(e) for e in values) / n if n else None,
                "rmse_K": math.sqrt(math.fsum(e * e for e in values) / n) if n else None,
                "largest_error_K": largest, "largest_error_id": largest_id,
            })
    return lines


# ---- Grain size: the kinetics at 10 to 200 um (neither table gives one)

GRAIN_SIZE_STEELS = (  # from the Ms table, by its number
    ("9", "SAE-4130"), ("11", "SAE-4340"), ("43", "1-3/4SiMn"))
GRAIN_SIZE_SERIES = (10.0, 20.0, 50.0, 100.0, 200.0)  # um
FIXED_TEMPERATURE = 400.0  # C, a temperature inside the bainite range of all three
GRAIN_SIZE_COLUMNS = ("steel", "grain_size_um", "Ms_C", "Bs_C", "shortest", "shortest_C",
                      "shortest_t_0.01_s", "t_0.01_at_400C_s", "ratio_to_10um")


def grain_size_table(ms_rows):
    by_id = {row.id: row for row in ms_rows}
    lines = []
    for id_, name in GRAIN_SIZE_STEELS:
        row = by_id[id_]
        first = None
        for grain_size in GRAIN_SIZE_SERIES:
            steel = ferrokin.Steel(**{s: row.values[s] for s in ferrokin.ELEMENTS},
                                   grain_size=grain_size)
            ttt = steel.ttt()
            ms = ttt.attrs["Ms_C"]
            above_ms = ttt[(ttt["temperature_C"] >= ms) & (ttt["t_0.01_s"] > 0)]
            if ttt.attrs["nose_C"] is not None:
                kind, at, time = "nose", ttt.attrs["nose_C"], ttt.attrs["nose_t_s"]
            else:
                shortest = above_ms.loc[above_ms["t_0.01_s"].idxmin()]
                kind = "no nose: shortest"
                at, time = shortest["temperature_C"], shortest["t_0.01_s"]
            at_fixed = float(steel.isothermal_time(FIXED_TEMPERATURE, 0.01))
            first = at_fixed if first is None else first
            lines.append({"steel": f"{name} (no {id_})", "grain_size_um": grain_size,
                          "Ms_C": ms, "Bs_C": ttt.attrs["Bs_C"], "shortest": kind,
                          "shortest_C": float(at), "shortest_t_0.01_s": float(time),
                          "t_0.01_at_400C_s": at_fixed, "ratio_to_10um": at_fixed / first})
    return lines


# ---- Tables as text

def cell(value):
    """Round-trip text: repr of a float (its bits), the text of anything else."""
    if value is None:
        return ""
    if isinstance(value, float):
        return "" if math.isnan(value) else repr(value)
    if isinstance(value, (np.floating,)):
        return cell(float(value))
    return str(value)


def csv_text(columns, lines):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(columns)
    for line in lines:
        writer.writerow([cell(line.get(column)) for column in columns])
    return out.getvalue()


def row_columns(data_set):
    inputs = list(data_set.header)
    if data_set is MS:
        predictions = ["ferrokin_Ms_C", "andrews_Ms_C", *(c for c, _ in MS.listed)]
        extra = []
    else:
        predictions = ["ferrokin_Bs_C", "lower_Bs_C", "steven_haynes_Bs_C"]
        extra = ["ferrokin_Bs_status", "nucleation_start_C", "nucleation_start_status",
                 "Bs_limited_by"]
    # The listed predictions are among the inputs already.
    shown = [c for c in predictions if c not in inputs]
    errors = [c.replace("_Ms_C", "_error_K").replace("_Bs_C", "_error_K") for c in predictions]
    return inputs + shown + extra + errors + ["status"], predictions, errors


def row_lines(rows, data_set):
    columns, predictions, errors = row_columns(data_set)
    lines = []
    for row in rows:
        line = dict(row.cells)
        for name, value in row.predicted.items():
            if name not in line:
                line[name] = value
        for prediction, name in zip(predictions, errors):
            line[name] = error(row, data_set, prediction)
        line["status"] = row.status
        lines.append(line)
    return columns, lines


def prose(text):
    """A paragraph of Markdown, wrapped as the documents are."""
    return textwrap.fill(text, width=96, break_long_words=False, break_on_hyphens=False) + "\n"


def fixed(value, digits=1):
    return "" if value is None else f"{value:.{digits}f}"


def markdown_table(header, lines):
    """Columns of numbers to the right, others to the left."""
    def numeric(column):
        return all(number(line[column].split(" ")[0]) is not None or not line[column]
                   for line in lines)

    text = "| " + " | ".join(header) + " |\n"
    text += "|" + "|".join("---:" if numeric(i) else "---" for i in range(len(header))) + "|\n"
    for line in lines:
        text += "| " + " | ".join(line) + " |\n"
    return text


def summary_markdown(lines):
    header = ("Prediction", "Steels", "n", "Mean error (K)", "Mean absolute error (K)",
              "RMSE (K)", "Largest error (K, steel)")
    return markdown_table(header, [
        (line["prediction"], line["steels"].replace("<=", "≤") + (" wt%" if "C" in line["steels"]
                                                                   else ""),
         str(line["n"]), fixed(line["mean_error_K"]), fixed(line["mean_absolute_error_K"]),
         fixed(line["rmse_K"]),
         f"{fixed(line['largest_error_K'])} (no {line['largest_error_id']})"
         if line["n"] else "")
        for line in lines])


def composition_text(row):
    """The contents that are not 0, as published: "0.4 C 2 Mn"."""
    return " ".join(f"{row.cells[symbol]} {symbol}"
                    for symbol in ("C", "Si", "Mn", "Ni", "Cr", "Mo", "V", "Co", "Al")
                    if symbol in row.cells and (symbol == "C" or row.values[symbol] != 0))


def excluded_markdown(data_sets):
    lines = []
    for data_set, rows in data_sets:
        for row in rows:
            if not row.computed:
                lines.append((data_set.file, row.id, composition_text(row),
                              row.status.replace("excluded: ", "")))
    if not lines:
        return "No row is excluded.\n"
    return markdown_table(("Table", "Row", "Composition (wt%)", "Why"), lines)


def misses(rows, data_set, column):
    return [row for row in rows
            if error(row, data_set, column) is not None
            and abs(error(row, data_set, column)) > MISS]


def misses_markdown(ms_rows, bs_rows):
    text = ""
    ms_misses = misses(ms_rows, MS, "ferrokin_Ms_C")
    ms_errors = [(row, error(row, MS, "ferrokin_Ms_C")) for row in ms_rows
                 if error(row, MS, "ferrokin_Ms_C") is not None]
    worst, worst_error = max(ms_errors, key=lambda item: abs(item[1]))
    if not ms_misses:
        text += prose(f"**Ms:** no steel is missed by more than {MISS:g} K; the largest error "
                      f"is {worst_error:+.1f} K (no {worst.id}, {composition_text(worst)}).") + "\n"
    else:
        text += f"**Ms:** {len(ms_misses)} steels are missed by more than {MISS:g} K:\n\n"
        text += markdown_table(("No", "Composition (wt%)", "Measured Ms (C)", "ferrokin Ms (C)",
                                "Error (K)"),
                               [(row.id, composition_text(row),
                                 fixed(row.values["measured_Ms_C"], 0),
                                 fixed(row.predicted["ferrokin_Ms_C"]),
                                 f"{error(row, MS, 'ferrokin_Ms_C'):+.1f}")
                                for row in ms_misses]) + "\n"
    bs_misses = sorted(misses(bs_rows, BS, "ferrokin_Bs_C"),
                       key=lambda row: error(row, BS, "ferrokin_Bs_C"))
    text += f"**Bs:** {len(bs_misses)} steels are missed by more than {MISS:g} K:\n\n"
    text += markdown_table(
        ("Nr", "Composition (wt%)", "Measured Bs (C)", "ferrokin Bs (C)", "Error (K)",
         "Nucleation start (C)", "Limited by"),
        [(row.id, composition_text(row), fixed(row.values["measured_Bs_C"], 0),
          fixed(row.predicted["ferrokin_Bs_C"]), f"{error(row, BS, 'ferrokin_Bs_C'):+.1f}",
          fixed(row.predicted["nucleation_start_C"]), row.predicted["Bs_limited_by"])
         for row in bs_misses])
    return text + "\n" + misses_facts(bs_rows, bs_misses)


CARBON_BANDS = ((0.0, 0.3), (0.3, 0.4), (0.4, 0.6), (0.6, math.inf))  # wt%, [low, high)


def slope(xs, ys):
    """The least-squares slope of ys against xs, summed exactly."""
    x_mean, y_mean = math.fsum(xs) / len(xs), math.fsum(ys) / len(ys)
    return (math.fsum((x - x_mean) * (y - y_mean) for x, y in zip(xs, ys))
            / math.fsum((x - x_mean) ** 2 for x in xs))


def misses_facts(bs_rows, bs_misses):
    """What the Bs misses have in common, in numbers: the error by carbon."""
    compared = [row for row in bs_rows if error(row, BS, "ferrokin_Bs_C") is not None]
    under = [row for row in bs_misses if error(row, BS, "ferrokin_Bs_C") < 0]
    lines = []
    for low, high in CARBON_BANDS:
        band = [row for row in compared if low <= row.values["C"] < high]
        if not band:
            continue
        mean = {column: math.fsum(error(row, BS, column) for row in band) / len(band)
                for column in ("ferrokin_Bs_C", "steven_haynes_Bs_C")}
        name = f"{low:g} to {high:g}" if high != math.inf else f"{low:g} and above"
        lines.append((name, str(len(band)), f"{mean['ferrokin_Bs_C']:+.1f}",
                      f"{mean['steven_haynes_Bs_C']:+.1f}",
                      str(sum(1 for row in band if row in bs_misses))))
    carbon = [row.values["C"] for row in compared]
    per_carbon = slope(carbon, [error(row, BS, "ferrokin_Bs_C") for row in compared])
    text = prose(f"Of the {len(bs_misses)} misses {len(under)} lie below the measured Bs. "
                 f"The error by carbon (C wt%, from the lower bound up to below the upper), "
                 f"and its least-squares slope over the {len(compared)} steels compared, "
                 f"{per_carbon / 10:+.0f} K per 0.1 wt% C:") + "\n"
    return text + markdown_table(("C (wt%)", "Steels", "ferrokin Bs mean error (K)",
                                  "Steven and Haynes mean error (K)", "Misses > 50 K"), lines)


def limits_markdown(bs_rows):
    """The steels compared by the test that limits their Bs, with their errors."""
    compared = [row for row in bs_rows if row.computed]
    lines = []
    for limit in sorted({row.predicted["Bs_limited_by"] for row in compared}):
        group = [row for row in compared if row.predicted["Bs_limited_by"] == limit]
        carbon = [row.values["C"] for row in group]

        def mean(column):
            errors = [error(row, BS, column) for row in group]
            errors = [e for e in errors if e is not None]
            return f"{math.fsum(errors) / len(errors):+.1f}" if errors else ""

        lines.append((limit, str(len(group)), f"{min(carbon):g} to {max(carbon):g}",
                      mean("ferrokin_Bs_C"), mean("lower_Bs_C")))
    listed = [row for row in bs_rows if row.status.startswith("Bs ")]
    text = markdown_table(("Limited by", "Steels", "C (wt%)", "Mean error, T0' Bs (K)",
                           "Mean error, lower of the two (K)"), lines)
    return text + "\n" + prose(f"{len(listed)} steels computed have no Bs to compare (status "
                               "none or above_range).")


def grain_size_markdown(lines):
    return markdown_table(
        ("Steel", "Grain size (µm)", "Nose, or shortest 1 % time (C)", "1 % time there (s)",
         "1 % time at 400 C (s)", "Ratio to 10 µm"),
        [(line["steel"], f"{line['grain_size_um']:g}",
          f"{line['shortest_C']:g}" + (" (no nose)" if line["shortest"] != "nose" else ""),
          f"{line['shortest_t_0.01_s']:.4g}", f"{line['t_0.01_at_400C_s']:.4g}",
          f"{line['ratio_to_10um']:.6g}")
         for line in lines])


def headline(ms_summary, bs_summary):
    ms = next(line for line in ms_summary if line["steels"] == "all")
    bs = next(line for line in bs_summary if line["steels"] == "all")
    def bias(line):
        side = "too low" if line["mean_error_K"] < 0 else "too high"
        return f"on average {abs(line['mean_error_K']):.1f} K {side}"

    text = (f"Against published measurements, the Ms has a mean absolute error of "
            f"{ms['mean_absolute_error_K']:.1f} K (n = {ms['n']} steels, van Bohemen 2012; "
            f"{bias(ms)}) and the Bs of {bs['mean_absolute_error_K']:.1f} K (n = {bs['n']}, "
            f"Schuscha et al. 2025; {bias(bs)}). The times of the TTT and CCT diagrams are "
            f"not validated.")
    return prose(text)


# ---- Plots

def plots(ms_rows, bs_rows, svg_folder, png_folder):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    # The same drawing gives the same SVG: fixed ids, no date, text as text.
    matplotlib.rcParams.update({"svg.hashsalt": "ferrokin-validation", "svg.fonttype": "none",
                                "font.family": "DejaVu Sans", "font.size": 10})

    def save(figure, name):
        figure.savefig(svg_folder / f"{name}.svg", metadata={"Date": None})
        figure.savefig(png_folder / f"validation-{name}.png", dpi=100,
                       metadata={"Software": None})
        plt.close(figure)

    for data_set, rows, column, what in ((MS, ms_rows, "ferrokin_Ms_C", "Ms"),
                                         (BS, bs_rows, "ferrokin_Bs_C", "Bs")):
        compared = [row for row in rows if error(row, data_set, column) is not None]
        measured = np.array([row.values[data_set.measured] for row in compared])
        predicted = np.array([row.predicted[column] for row in compared])
        carbon = np.array([row.values["C"] for row in compared])
        errors = predicted - measured
        mae = math.fsum(abs(e) for e in errors) / len(errors)
        source = ("van Bohemen (2012)" if data_set is MS else "Schuscha et al. (2025)")
        model = "Ms of the steel" if data_set is MS else "Bs, T0' test"

        figure, axes = plt.subplots(figsize=(6.4, 5.6), layout="constrained")
        low = math.floor(min(measured.min(), predicted.min()) / 50) * 50
        high = math.ceil(max(measured.max(), predicted.max()) / 50) * 50
        line = np.array([low, high])
        axes.fill_between(line, line - BAND, line + BAND, color="0.88",
                          label=f"±{BAND:g} K")
        axes.plot(line, line, color="0.3", linewidth=1, label="1:1")
        points = axes.scatter(measured, predicted, c=carbon, cmap="viridis", s=22,
                              edgecolors="black", linewidths=0.3, zorder=3)
        figure.colorbar(points, ax=axes, label="C, wt%")
        axes.set(xlim=(low, high), ylim=(low, high), aspect="equal",
                 xlabel=f"measured {what}, °C", ylabel=f"ferrokin {what} ({model}), °C",
                 title=f"{what}: ferrokin against {source}, n = {len(compared)}")
        axes.text(0.03, 0.97, f"mean absolute error {mae:.1f} K\n"
                  f"mean error {math.fsum(errors) / len(errors):+.1f} K",
                  transform=axes.transAxes, va="top")
        axes.legend(loc="lower right")
        save(figure, f"{data_set.name}-parity")

        figure, axes = plt.subplots(figsize=(6.4, 4.2), layout="constrained")
        axes.axhspan(-BAND, BAND, color="0.88", label=f"±{BAND:g} K")
        axes.axhline(0, color="0.3", linewidth=1)
        for limit in (-MISS, MISS):
            axes.axhline(limit, color="0.5", linewidth=0.8, linestyle="--")
        axes.axvline(CARBON_SUBSET, color="0.5", linewidth=0.8, linestyle=":")
        axes.scatter(carbon, errors, s=18, color="tab:blue", edgecolors="black",
                     linewidths=0.3, zorder=3, label=f"ferrokin {what}")
        if data_set is BS:
            # Where the nucleation condition lies lower: the lower of the two.
            nucleation = [row for row in compared if row.predicted["Bs_limited_by"] != "T0'"
                          and row.predicted["lower_Bs_C"] is not None]
            axes.scatter([row.values["C"] for row in nucleation],
                         [error(row, BS, "lower_Bs_C") for row in nucleation], s=22,
                         marker="x", color="tab:orange", linewidths=1, zorder=4,
                         label="lower of Bs and the nucleation start, where lower")
        axes.set(xlabel="C, wt%", ylabel=f"ferrokin {what} − measured, K",
                 title=f"{what} residuals against carbon ({source}, n = {len(compared)})")
        axes.text(CARBON_SUBSET, axes.get_ylim()[1], f" C = {CARBON_SUBSET:g} wt%", va="top",
                  color="0.4")
        axes.legend(loc="lower left", fontsize=8)
        save(figure, f"{data_set.name}-residuals")


# ---- Committed results: written, or compared number by number

def generated_blocks(ms_rows, bs_rows, ms_summary, bs_summary, grain_lines):
    return {
        "headline": headline(ms_summary, bs_summary),
        "ms-summary": summary_markdown(ms_summary),
        "bs-summary": summary_markdown(bs_summary),
        "bs-limits": limits_markdown(bs_rows),
        "excluded": excluded_markdown(((MS, ms_rows), (BS, bs_rows))),
        "misses": misses_markdown(ms_rows, bs_rows),
        "grain-size": grain_size_markdown(grain_lines),
    }


def begin_marker(name):
    return f"<!-- generated by validation/validate.py: {name} -->\n"


def end_marker(name):
    return f"<!-- end of {name} -->\n"


def with_blocks(path, text, blocks):
    """text with each marked block replaced; the blocks it holds, as found."""
    found = {}
    for name, content in blocks.items():
        begin, end = begin_marker(name), end_marker(name)
        start = text.find(begin)
        if start < 0:
            continue
        stop = text.find(end, start)
        if stop < 0:
            raise Fault(f"{path}: the block '{name}' has no end marker")
        found[name] = text[start + len(begin):stop]
        text = text[:start + len(begin)] + content + text[stop:]
    return text, found


def compare_csv(path, committed, computed):
    """The numbers (and texts) of two CSV texts that differ, named by row and column."""
    faults = []
    old = list(csv.reader(io.StringIO(committed)))
    new = list(csv.reader(io.StringIO(computed)))
    if not old or old[0] != new[0]:
        return [f"{path}: the columns changed: {','.join(old[0]) if old else 'none'} -> "
                f"{','.join(new[0])}"]
    columns = new[0]
    if len(old) != len(new):
        faults.append(f"{path}: {len(old) - 1} rows committed, {len(new) - 1} computed")
    for line, (a, b) in enumerate(zip(old[1:], new[1:]), start=2):
        for column, x, y in zip(columns, a, b):
            if x == y:
                continue
            xa, ya = number(x), number(y)
            if xa is not None and ya is not None and xa == ya:
                continue  # the same number written otherwise
            faults.append(f"{path}:{line} ({columns[0]} {b[0]}) {column}: "
                          f"committed {x or 'empty'}, computed {y or 'empty'}")
    return faults


def outputs(ms_rows, bs_rows, ms_summary, bs_summary, grain_lines):
    """The committed CSV files: {path: text}."""
    files = {}
    for data_set, rows in ((MS, ms_rows), (BS, bs_rows)):
        columns, lines = row_lines(rows, data_set)
        files[RESULTS / f"{data_set.name}_rows.csv"] = csv_text(columns, lines)
    files[RESULTS / "ms_summary.csv"] = csv_text(SUMMARY_COLUMNS, ms_summary)
    files[RESULTS / "bs_summary.csv"] = csv_text(SUMMARY_COLUMNS, bs_summary)
    files[RESULTS / "grain_size.csv"] = csv_text(GRAIN_SIZE_COLUMNS, grain_lines)
    return files


def write_file(path, text):
    """Replaces path as a whole: a new file beside it, renamed over it."""
    partial = path.with_name(path.name + ".partial")
    partial.write_text(text, encoding="utf-8", newline="")
    partial.replace(path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed results instead of writing them")
    args = parser.parse_args(argv)

    ms_rows, bs_rows = compute(MS), compute(BS)
    ms_summary = summary(ms_rows, MS, MS_PREDICTIONS)
    bs_summary = summary(bs_rows, BS, BS_PREDICTIONS)
    grain_lines = grain_size_table(ms_rows)
    files = outputs(ms_rows, bs_rows, ms_summary, bs_summary, grain_lines)
    blocks = generated_blocks(ms_rows, bs_rows, ms_summary, bs_summary, grain_lines)

    if args.check:
        faults = []
        for path, text in files.items():
            name = path.relative_to(ROOT)
            if not path.exists():
                faults.append(f"{name}: not committed")
                continue
            faults += compare_csv(name, path.read_text(encoding="utf-8"), text)
        for path in DOCUMENTS:
            text = path.read_text(encoding="utf-8")
            _, found = with_blocks(path, text, blocks)
            for name, content in blocks.items():
                if path.name == "README.md" and name != "headline":
                    continue
                if name not in found:
                    faults.append(f"{path.relative_to(ROOT)}: no block '{name}'")
                elif found[name] != content:
                    faults.append(f"{path.relative_to(ROOT)}: block '{name}' changed; "
                                  f"now:\n{content}")
        with tempfile.TemporaryDirectory() as scratch:
            plots(ms_rows, bs_rows, Path(scratch), Path(scratch))
        if faults:
            print("validate.py: the results differ from those committed (run validate.py "
                  "without --check to write them, and say why in the commit):", file=sys.stderr)
            for fault in faults:
                print("  " + fault, file=sys.stderr)
            return 1
        print(f"validate.py: {sum(len(t.splitlines()) - 1 for t in files.values())} rows of "
              f"{len(files)} tables and {len(blocks)} blocks as committed")
        return 0

    RESULTS.mkdir(parents=True, exist_ok=True)
    for path, text in files.items():
        write_file(path, text)
    for path in DOCUMENTS:
        text, _ = with_blocks(path, path.read_text(encoding="utf-8"), blocks)
        write_file(path, text)
    plots(ms_rows, bs_rows, RESULTS, DOCS)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Fault as fault:
        sys.exit(f"validate.py: {fault}")
