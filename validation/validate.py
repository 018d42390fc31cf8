#!/usr/bin/python3
"""How far ferrokin's Ms and Bs lie from published measurements.

Runs the model on the three published tables in validation/data (measured Ms of
van Bohemen 2012, measured Bs of Schuscha et al. 2025, and the broad public Ms
database of Wentzien et al. 2024) and writes to validation/results:

  ms_rows.csv, bs_rows.csv,       every row: inputs as published, the measured
  ms_wentzien_rows.csv            value, each prediction, its error, the status
  ms_summary.csv, bs_summary.csv, n, mean error, mean absolute error, RMSE and
  ms_wentzien_summary.csv         the largest error of each prediction, for all
                                  steels, for C <= 0.6 wt% and (Ms) by carbon band
  repeats.csv                     the scatter of the compositions measured more
                                  than once, and the least error it allows
  grain_size.csv                  the nose and the 1 % times at 10 to 200 um
  *.svg                           parity plots and residuals against carbon, the
                                  model beside the classic formula

and the PNGs of the plots to docs/. The tables in Markdown, and the sentences
that quote their numbers, go into the marked blocks of docs/validation.md,
README.md and validation/data/README.md.

    PYTHONPATH=build/python /usr/bin/python3 validation/validate.py
    PYTHONPATH=build/python /usr/bin/python3 validation/validate.py --check

--check computes everything again and compares every number of the committed
CSV files and Markdown blocks with what it computes, to the bit (as round-trip
text); it names each number that changed and exits with status 1. It draws the
plots in memory, so that they are known to draw, but does not compare them.
"""

import argparse
import csv
import io
import math
import sys
import textwrap
import warnings
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "validation" / "data"
RESULTS = ROOT / "validation" / "results"
DOCS = ROOT / "docs"
# The documents with generated blocks, and the blocks each must hold (None: all).
DOCUMENTS = ((DOCS / "validation.md", None), (ROOT / "README.md", ("headline",)),
             (DATA / "README.md", ("exclusions",)))

try:
    import numpy as np
    import pandas as pd

    import ferrokin
    import ferrokin.starts
except ImportError as error:
    sys.exit(f"validate.py: {error}; run it with Debian's /usr/bin/python3 and the built "
             "module on the path: PYTHONPATH=<build>/python")

# No table gives the austenite grain size. The model's Ms and Bs take none (a
# limit of the model: the script checks that they are the same at
# GRAIN_SIZES_CHECKED); the batch needs one.
GRAIN_SIZE = 50.0  # um
GRAIN_SIZES_CHECKED = (10.0, 200.0)  # um

# The steels of the subset, and the misses listed.
CARBON_SUBSET = 0.6  # wt%
MISS = 50.0  # K
BAND = 25.0  # K, the band of the parity plots

# One threshold for every element the model does not have, the 0.1 wt% that Al,
# the deoxidiser, has had on this page from the start: up to it such an element
# is a residual or a trace of deoxidation; above it, an addition the model does
# not describe, and the row is outside the model.
OTHER_ELEMENT_MOST = 0.1  # wt%

# The database gives its measured Ms in K; the script takes C = K - 273.15.
KELVIN_OFFSET = 273.15  # K

# ---- Baselines: the classic formulas, as published (C, wt%)

def andrews_ms(c):
    """K. W. Andrews, "Empirical formulae for the calculation of some
    transformation temperatures", J. Iron Steel Inst. 203 (1965) 721-727; the
    linear formula."""
    return 539 - 423 * c["C"] - 30.4 * c["Mn"] - 17.7 * c["Ni"] - 12.1 * c["Cr"] - 7.5 * c["Mo"]


def steven_haynes_ms(c):
    """W. Steven and A. G. Haynes, "The temperature of formation of martensite
    and bainite in low-alloy steels", J. Iron Steel Inst. 183 (1956) 349-359;
    their Ms."""
    return 561 - 474 * c["C"] - 33 * c["Mn"] - 17 * c["Ni"] - 17 * c["Cr"] - 21 * c["Mo"]


def steven_haynes_bs(c):
    """The same paper's Bs."""
    return 830 - 270 * c["C"] - 90 * c["Mn"] - 37 * c["Ni"] - 70 * c["Cr"] - 83 * c["Mo"]


# ---- Where the model gives no result

def ms_no_result(ms_status):
    """Why the model's Ms of a steel is not a result, or None where it is one.

    ms_status is the batch's Ms_status, the library's own status of the value
    (ms_or_bs_no_result's Ms half: the Ms fit broken down below -200 C, on the
    floor at absolute zero, or not falling with the temperature, or an Ms that
    is not a number); the reason is the library's text for it.
    """
    if ms_status == "result":
        return None
    return f"the model gives no result: {ferrokin.value_status_text(ms_status)}"


# ---- The data sets

@dataclass
class DataSet:
    name: str           # of the results' files
    file: str
    header: tuple       # the columns, as published
    id_column: str
    measured: str       # the measured temperature, C
    quantity: str       # "Ms" or "Bs"
    source: str         # who published it
    listed: tuple = ()  # predictions listed in the table: (column, label)
    other_elements: tuple = ()  # columns of elements the model does not have, wt%
    kelvin: str = ""    # where the table gives the measured temperature in K: that column
    items: str = "steels"  # what its rows are called in the text


MS = DataSet(
    "ms", "ms_van_bohemen_2012.csv",
    ("no", "ref", "grade", "C", "Mn", "Si", "Cr", "Ni", "Mo", "V", "measured_Ms_C",
     "van_bohemen_2012_Ms_C", "jmatpro_Ms_C"),
    "no", "measured_Ms_C", "Ms", "van Bohemen 2012",
    (("van_bohemen_2012_Ms_C", "van Bohemen (2012), listed: fitted to data with these steels"),
     ("jmatpro_Ms_C", "commercial program (JMatPro), listed")))
BS = DataSet(
    "bs", "bs_schuscha_2025.csv",
    ("nr", "source_ref", "C", "Mn", "Si", "Ni", "Cr", "Mo", "V", "Co", "Al", "measured_Bs_C"),
    "nr", "measured_Bs_C", "Bs", "Schuscha et al. 2025", other_elements=("Co", "Al"))
WENTZIEN = DataSet(
    "ms_wentzien", "ms_wentzien_2024.csv",
    ("nr", "C", "Si", "Mn", "Ni", "Mo", "Cr", "V", "Co", "Al", "W", "Cu", "Nb", "Ti", "B", "N",
     "measured_Ms_K"),
    "nr", "measured_Ms_C", "Ms", "Wentzien et al. 2024",
    other_elements=("Co", "Al", "W", "Cu", "Nb", "Ti", "B", "N"), kelvin="measured_Ms_K",
    # The same composition measured several times: rows, not steels.
    items="measurements")
DATA_SETS = (MS, BS, WENTZIEN)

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
class Reason:
    kind: str     # "cell", "limits", "other element" or "no result"
    element: str  # the element it names ("" for none)
    text: str


@dataclass
class Row:
    id: str
    cells: dict                                  # as published
    values: dict = field(default_factory=dict)   # numeric cells, None where not a number
    reasons: list = field(default_factory=list)  # why excluded: Reasons
    predicted: dict = field(default_factory=dict)
    status: str = "computed"

    @property
    def computed(self):
        return self.status == "computed"


def elements_of(data_set):
    """The element columns of a table: the model's, then the others."""
    return (*ferrokin.ELEMENTS, *data_set.other_elements)


def rows_of(data_set):
    rows = []
    for cells in read_table(data_set):
        row = Row(cells[data_set.id_column], cells)
        for name in data_set.header:
            if name in TEXT_COLUMNS:
                continue
            row.values[name] = number(cells[name])
            if row.values[name] is None:
                row.reasons.append(Reason("cell", "", f"{name}: '{cells[name]}' is not a number"))
        if data_set.kelvin:
            kelvin = row.values[data_set.kelvin]
            row.values[data_set.measured] = None if kelvin is None else kelvin - KELVIN_OFFSET
        for symbol in data_set.other_elements:
            value = row.values[symbol]
            if value is not None and value > OTHER_ELEMENT_MOST:
                row.reasons.append(Reason(
                    "other element", symbol,
                    f"{symbol} {cells[symbol]} wt% lies above {OTHER_ELEMENT_MOST:g} wt%: "
                    f"the model knows no {symbol}"))
        rows.append(row)
    return rows


def outside_limits(row):
    """The first of the model's elements outside the library's limits ("" for none)."""
    for symbol in ferrokin.ELEMENTS:
        lower, upper = ferrokin.COMPOSITION_LIMITS[symbol]
        value = row.values[symbol]
        if value is not None and not lower <= value <= upper:
            return symbol
    return ""


def batch_of(rows, grain_size):
    """ferrokin.batch over the rows, with the library's reason for each row it
    refuses."""
    frame = pd.DataFrame({"id": [row.id for row in rows]})
    for symbol in ferrokin.ELEMENTS:
        frame[symbol] = [np.nan if row.values[symbol] is None else row.values[symbol]
                         for row in rows]
    frame["grain_size"] = grain_size
    with warnings.catch_warnings():
        # The refused rows are named below, each with its reason.
        warnings.simplefilter("ignore", ferrokin.BatchWarning)
        return ferrokin.batch(frame, phases="bainite")


BATCH_STATUSES = {"ok", "no_nose", "no_bainite", "no_result"}  # the statuses of a row computed


def compute(data_set):
    rows = rows_of(data_set)
    results = batch_of(rows, GRAIN_SIZE)
    for grain_size in GRAIN_SIZES_CHECKED:
        other = batch_of(rows, grain_size)
        for column in ("Ms_C", "Bs_C", "Bs_status"):
            if not results[column].equals(other[column]):
                raise Fault(f"{data_set.file}: {column} differs between grain sizes "
                            f"{GRAIN_SIZE:g} and {grain_size:g} um")
    is_ms = data_set.quantity == "Ms"
    for row, (_, result) in zip(rows, results.iterrows()):
        # The library's reason for a row it refuses, first; a cell that is not
        # a number is named already (the batch has it as missing).
        if result["status"] not in BATCH_STATUSES and not result["status"].startswith("no value"):
            row.reasons.insert(0, Reason("limits", outside_limits(row), result["status"]))
        composition = row.values
        if is_ms and not row.reasons:
            row.predicted["ferrokin_Ms_status"] = result["Ms_status"]
            no_result = ms_no_result(result["Ms_status"])
            if no_result:
                row.reasons.append(Reason("no result", "", no_result))
        if row.reasons:
            row.status = "excluded: " + "; ".join(reason.text for reason in row.reasons)
        if is_ms:
            for column, formula in (("andrews_Ms_C", andrews_ms),
                                    ("steven_haynes_Ms_C", steven_haynes_ms)):
                row.predicted[column] = formula(composition) if not row.reasons else None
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
    short: str  # for the columns of the band tables


FERROKIN_MS = Prediction("ferrokin_Ms_C", "ferrokin: Ms of the steel", "ferrokin")
ANDREWS = Prediction("andrews_Ms_C", "Andrews (1965), linear", "Andrews")
STEVEN_HAYNES_MS = Prediction("steven_haynes_Ms_C", "Steven and Haynes (1956)",
                              "Steven and Haynes")
MS_PREDICTIONS = (FERROKIN_MS, ANDREWS, STEVEN_HAYNES_MS,
                  Prediction(MS.listed[0][0], MS.listed[0][1], "van Bohemen, listed"),
                  Prediction(MS.listed[1][0], MS.listed[1][1], "JMatPro, listed"))
WENTZIEN_PREDICTIONS = (FERROKIN_MS, ANDREWS, STEVEN_HAYNES_MS)
STEVEN_HAYNES_BS = Prediction("steven_haynes_Bs_C", "Steven and Haynes (1956)",
                              "Steven and Haynes")
BS_PREDICTIONS = (Prediction("ferrokin_Bs_C", "ferrokin: Bs, T0' test (the default)", "ferrokin"),
                  Prediction("lower_Bs_C", "ferrokin: lower of Bs and the nucleation start",
                             "ferrokin, lower of the two"),
                  STEVEN_HAYNES_BS)
PREDICTIONS = {MS.name: MS_PREDICTIONS, BS.name: BS_PREDICTIONS,
               WENTZIEN.name: WENTZIEN_PREDICTIONS}
# The classic formula each plot draws beside the model.
CLASSIC = {MS.name: ANDREWS, BS.name: STEVEN_HAYNES_BS, WENTZIEN.name: ANDREWS}

# Carbon bands, wt%, each from its lower bound up to below the upper.
MS_CARBON_BANDS = ((0.0, 0.3), (0.3, 0.6), (0.6, 1.0), (1.0, math.inf))
BS_CARBON_BANDS = ((0.0, 0.3), (0.3, 0.4), (0.4, 0.6), (0.6, math.inf))


def band_name(low, high):
    return f"{low:g} to {high:g}" if high != math.inf else f"{low:g} and above"


def band_words(low, high):
    """A carbon band in a sentence: "below 0.3 wt% C", "at 0.6 wt% C and above"."""
    if low == 0:
        return f"below {high:g} wt% C"
    return f"from {low:g} to {high:g} wt% C" if high != math.inf else f"at {low:g} wt% C and above"


def listing(parts):
    """"a, b and c"."""
    return ", ".join(parts[:-1]) + " and " + parts[-1] if len(parts) > 1 else "".join(parts)


def band_subsets(bands):
    """The subsets of the summaries for carbon bands, named "0.3 <= C < 0.6"."""
    return tuple((f"{low:g} <= C < {high:g}" if high != math.inf else f"C >= {low:g}",
                  lambda row, low=low, high=high: low <= row.values["C"] < high)
                 for low, high in bands)


SUBSETS = (("all", lambda row: True),
           (f"C <= {CARBON_SUBSET:g}", lambda row: row.values["C"] <= CARBON_SUBSET))
MS_BANDS = band_subsets(MS_CARBON_BANDS)

SUMMARY_COLUMNS = ("prediction", "steels", "n", "mean_error_K", "mean_absolute_error_K",
                   "rmse_K", "largest_error_K", "largest_error_id")


def error(row, data_set, column):
    """predicted - measured (K), on the rows compared only."""
    predicted = row.predicted.get(column)
    measured = row.values[data_set.measured]
    if not row.computed or predicted is None or measured is None:
        return None
    return predicted - measured


def statistics(errors):
    """n, mean error, mean absolute error and RMSE (K) of (id, error) pairs,
    with the largest error and its id."""
    n = len(errors)
    values = [e for _, e in errors]
    largest_id, largest = max(errors, key=lambda item: abs(item[1])) if n else ("", None)
    return {"n": n,
            "mean_error_K": math.fsum(values) / n if n else None,
            "mean_absolute_error_K": math.fsum(abs(e) for e in values) / n if n else None,
            "rmse_K": math.sqrt(math.fsum(e * e for e in values) / n) if n else None,
            "largest_error_K": largest, "largest_error_id": largest_id}


def summary(rows, data_set, subsets):
    """One line per prediction and subset, over the rows where the model's
    default prediction (the first) is compared: the same rows for all. A
    subset with no such row has no lines."""
    predictions = PREDICTIONS[data_set.name]
    lines = []
    for subset, member in subsets:
        compared = [row for row in rows
                    if member(row) and error(row, data_set, predictions[0].column) is not None]
        if not compared:
            continue
        for prediction in predictions:
            errors = [(row.id, error(row, data_set, prediction.column)) for row in compared]
            errors = [(id_, e) for id_, e in errors if e is not None]
            lines.append({"prediction": prediction.label, "steels": subset, **statistics(errors)})
    return lines


def summary_subsets(data_set):
    return SUBSETS + (MS_BANDS if data_set.quantity == "Ms" else ())


def line_of(lines, prediction, steels="all"):
    return next(line for line in lines
                if line["prediction"] == prediction.label and line["steels"] == steels)


# ---- Repeated compositions: the floor of the error

REPEATS_COLUMNS = ("table", "compositions", "rows", "least_mae_K", "least_rmse_K",
                   "one_measurement_sd_K", "within_1K", "widest_K", "widest_ids",
                   "ferrokin_mae_K", "ferrokin_rmse_K", "classic", "classic_mae_K",
                   "classic_rmse_K")


def repeats(rows, data_set):
    """The compositions measured more than once among the rows compared.

    A prediction from the composition gives every row of one composition the
    same value, so on those rows no prediction has a smaller mean absolute error
    than each composition's median measured value, nor a smaller RMSE than its
    mean: those two are the floor. The scatter of one measurement is the
    root mean square of the deviations from each composition's mean, with one
    degree of freedom per composition taken off (the pooled standard deviation).
    """
    model = PREDICTIONS[data_set.name][0]
    classic = CLASSIC[data_set.name]
    groups = {}
    for row in rows:
        if error(row, data_set, model.column) is not None:
            key = tuple(row.values[symbol] for symbol in elements_of(data_set))
            groups.setdefault(key, []).append(row)
    groups = [group for group in groups.values() if len(group) > 1]
    measured = [[row.values[data_set.measured] for row in group] for group in groups]
    repeated = [row for group in groups for row in group]
    n = len(repeated)
    if not n:
        return {"table": data_set.file, "compositions": 0, "rows": 0}
    medians = [float(np.median(values)) for values in measured]
    means = [math.fsum(values) / len(values) for values in measured]
    absolute = math.fsum(abs(x - m) for values, m in zip(measured, medians) for x in values)
    squares = math.fsum((x - m) ** 2 for values, m in zip(measured, means) for x in values)
    widths = [max(values) - min(values) for values in measured]
    widest = max(range(len(groups)), key=lambda i: widths[i])

    def of(prediction):
        return statistics([(row.id, error(row, data_set, prediction.column)) for row in repeated])

    ours, theirs = of(model), of(classic)
    return {"table": data_set.file, "compositions": len(groups), "rows": n,
            "least_mae_K": absolute / n, "least_rmse_K": math.sqrt(squares / n),
            "one_measurement_sd_K": math.sqrt(squares / (n - len(groups))),
            "within_1K": sum(1 for width in widths if width <= 1.0),
            "widest_K": widths[widest],
            "widest_ids": " ".join(row.id for row in groups[widest]),
            "ferrokin_mae_K": ours["mean_absolute_error_K"], "ferrokin_rmse_K": ours["rmse_K"],
            "classic": classic.label, "classic_mae_K": theirs["mean_absolute_error_K"],
            "classic_rmse_K": theirs["rmse_K"]}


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
                kind, at, time = "nose", ttt.attrs["nose_C"], ttt.attrs["nose_t_0.01_s"]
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
    if data_set.kelvin:
        inputs.append(data_set.measured)
    predictions = [prediction.column for prediction in PREDICTIONS[data_set.name]]
    if data_set.quantity == "Ms":
        extra = ["ferrokin_Ms_status"]
    else:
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
        if data_set.kelvin:
            line[data_set.measured] = row.values[data_set.measured]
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


def bullet(text):
    """An item of a Markdown list, wrapped as the documents are."""
    return textwrap.fill(text, width=96, initial_indent="- ", subsequent_indent="  ",
                         break_long_words=False, break_on_hyphens=False) + "\n"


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
    subsets = {name for name, _ in SUBSETS}
    return markdown_table(header, [
        (line["prediction"], line["steels"].replace("<=", "≤") + (" wt%" if "C" in line["steels"]
                                                                   else ""),
         str(line["n"]), fixed(line["mean_error_K"]), fixed(line["mean_absolute_error_K"]),
         fixed(line["rmse_K"]),
         f"{fixed(line['largest_error_K'])} (no {line['largest_error_id']})"
         if line["n"] else "")
        for line in lines if line["steels"] in subsets])


def bands_markdown(lines, data_set):
    """Each prediction's mean error, MAE and RMSE by carbon band, on the same rows."""
    predictions = PREDICTIONS[data_set.name]
    table = []
    for (low, high), (subset, _) in zip(MS_CARBON_BANDS, MS_BANDS):
        band = [line for line in lines if line["steels"] == subset]
        if not band:
            continue
        table.append((band_name(low, high), str(band[0]["n"]), *(
            f"{line['mean_error_K']:+.1f} / {line['mean_absolute_error_K']:.1f} / "
            f"{line['rmse_K']:.1f}" for line in band)))
    return markdown_table(("C (wt%)", data_set.items.capitalize(), *(f"{p.short}: mean error / MAE / RMSE (K)"
                                                   if p is predictions[0] else p.short
                                                   for p in predictions)), table)


def composition_text(row):
    """The contents that are not 0, as published: "0.4 C 2 Mn"."""
    return " ".join(f"{row.cells[symbol]} {symbol}"
                    for symbol in ("C", "Si", "Mn", "Ni", "Cr", "Mo", "V", "Co", "Al")
                    if symbol in row.cells and (symbol == "C" or row.values[symbol] != 0))


def composition_range(rows, data_set):
    """The range of the rows compared: "0.13 to 0.79 wt% C, up to 1.9 Si, 3.5 Mn"."""
    compared = [row for row in rows if row.computed]
    carbon = [row.values["C"] for row in compared]
    most = [(symbol, max(row.values[symbol] for row in compared))
            for symbol in ferrokin.ELEMENTS if symbol != "C"]
    text = (f"{min(carbon):g} to {max(carbon):g} wt% C, up to "
            + ", ".join(f"{value:g} {symbol}" for symbol, value in most if value > 0))
    if data_set.other_elements:
        text += f", no other element above {OTHER_ELEMENT_MOST:g} wt%"
    return text


def excluded_markdown(data_sets):
    lines = []
    for data_set, rows in data_sets:
        for row in rows:
            if not row.computed and row.status.startswith("excluded: "):
                lines.append((data_set.file, row.id, composition_text(row),
                              row.status.replace("excluded: ", "")))
    if not lines:
        return "No row is excluded.\n"
    return markdown_table(("Table", "Row", "Composition (wt%)", "Why"), lines)


def exclusions_markdown(computed):
    """Each table's exclusions in one line."""
    return "".join(bullet(f"`{data_set.file}`: "
                          f"{exclusion_facts(computed[data_set.name][0], data_set)}.")
                   for data_set in DATA_SETS)


def value_range(values, limits=None):
    """"0.11 to 19.2"; with the limits (lower, upper) the values are outside
    of, those below and those above apart: "0 and 2.08 to 2.25"."""
    if limits is not None:
        lower, upper = limits
        return " and ".join(value_range(side) for side in
                            ([v for v in values if v < lower], [v for v in values if v > upper])
                            if side)
    low, high = min(values), max(values)
    return f"{low:g}" if low == high else f"{low:g} to {high:g}"


def exclusion_facts(rows, data_set):
    """How many rows are excluded, and the contents that exclude them, by
    element: "4 of 121 rows excluded: outside the composition limits (Ni 4.83 to
    5, Mn 4.87, Mo 3.51 wt%)"."""
    excluded = [row for row in rows if row.status.startswith("excluded: ")]
    parts = []
    for kind, words, limits in (("limits", "outside the composition limits",
                                 ferrokin.COMPOSITION_LIMITS),
                                ("other element", f"an element the model does not have above "
                                                  f"{OTHER_ELEMENT_MOST:g} wt%", {})):
        by_element = {}
        for row in excluded:
            for reason in row.reasons:
                if reason.kind == kind:
                    by_element.setdefault(reason.element, []).append(row.values[reason.element])
        if by_element:
            parts.append(f"{words} (" + ", ".join(
                f"{symbol} {value_range(by_element[symbol], limits.get(symbol))}"
                for symbol in elements_of(data_set) if symbol in by_element) + " wt%)")
    for kind, words in (("cell", "a cell that is not a number"),
                        ("no result", "the model gives no result")):
        count = sum(1 for row in excluded if any(r.kind == kind for r in row.reasons))
        if count:
            parts.append(f"{words} ({count})")
    text = f"{len(excluded)} of {len(rows)} rows excluded"
    return text + (": " + "; ".join(parts) if parts else "")


def broad_excluded_markdown(rows):
    """The database's rows by why they are outside the model, each row counted
    under the first reason it meets, in this order."""
    def by_element(group, kind):
        counts = {}
        for row in group:
            for reason in row.reasons:
                if reason.kind == kind:
                    counts[reason.element] = counts.get(reason.element, 0) + 1
        return ", ".join(f"{symbol or '?'} {count}"
                         for symbol, count in sorted(counts.items(), key=lambda kv: -kv[1]))

    steps = (("cell", "a cell is not a number", None),
             ("limits", "outside the model's composition limits", "limits"),
             ("other element", "inside the limits, but an element the model does not have "
                               f"above {OTHER_ELEMENT_MOST:g} wt%", "other element"),
             ("no result", "the model gives no result", None))
    left = list(rows)
    lines = [("in the database", str(len(rows)), "")]
    for kind, words, elements in steps:
        group = [row for row in left if any(reason.kind == kind for reason in row.reasons)]
        left = [row for row in left if not any(reason.kind == kind for reason in row.reasons)]
        if not group:
            continue
        if kind == "no result":
            detail = "; ".join(f"{count}: {test}" for test, count in no_result_tests(group))
        elif kind == "limits":
            detail = "the first element outside, as the library names it: " + by_element(group,
                                                                                          kind)
        elif elements:
            detail = "a row may hold several: " + by_element(group, kind)
        else:
            detail = ""
        lines.append((words, str(len(group)), detail))
    lines.append(("compared", str(len(left)), ""))
    return markdown_table(("Rows", "n", "Of which"), lines)


def residual_facts(rows, data_set):
    """The most of each element the model does not have in the rows compared."""
    compared = [row for row in rows if row.computed]
    most = [(symbol, max(row.values[symbol] for row in compared))
            for symbol in data_set.other_elements]
    present = [f"{value:g} {symbol}" for symbol, value in most if value > 0]
    absent = [symbol for symbol, value in most if value == 0]
    text = ("The most the rows compared hold of the elements the model does not have: "
            + listing(present) + " wt%")
    return text + (f"; none holds {listing(absent)}." if absent else ".")


def no_result_tests(group):
    """The rows the model gives no result by the test that says so: (the test,
    in the words of ms_no_result without the figures of the row, count)."""
    counts = {}
    for row in group:
        text = next(reason.text for reason in row.reasons if reason.kind == "no result")
        test = text.split(": ", 1)[-1].split(" (")[0]
        counts[test] = counts.get(test, 0) + 1
    return list(counts.items())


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


def slope(xs, ys):
    """The least-squares slope of ys against xs, summed exactly."""
    x_mean, y_mean = math.fsum(xs) / len(xs), math.fsum(ys) / len(ys)
    return (math.fsum((x - x_mean) * (y - y_mean) for x, y in zip(xs, ys))
            / math.fsum((x - x_mean) ** 2 for x in xs))


def bs_bands(bs_rows):
    """The mean error of the model's Bs and of Steven and Haynes' by carbon
    band: ((low, high), steels, model, Steven and Haynes, the rows of the band)."""
    compared = [row for row in bs_rows if error(row, BS, "ferrokin_Bs_C") is not None]
    bands = []
    for low, high in BS_CARBON_BANDS:
        band = [row for row in compared if low <= row.values["C"] < high]
        if not band:
            continue
        mean = {column: math.fsum(error(row, BS, column) for row in band) / len(band)
                for column in ("ferrokin_Bs_C", "steven_haynes_Bs_C")}
        bands.append(((low, high), len(band), mean["ferrokin_Bs_C"],
                      mean["steven_haynes_Bs_C"], band))
    return bands


def misses_facts(bs_rows, bs_misses):
    """What the Bs misses have in common, in numbers: the error by carbon."""
    compared = [row for row in bs_rows if error(row, BS, "ferrokin_Bs_C") is not None]
    under = [row for row in bs_misses if error(row, BS, "ferrokin_Bs_C") < 0]
    lines = [(band_name(*bounds), str(n), f"{model:+.1f}", f"{classic:+.1f}",
              str(sum(1 for row in band if row in bs_misses)))
             for bounds, n, model, classic, band in bs_bands(bs_rows)]
    carbon = [row.values["C"] for row in compared]
    per_carbon = slope(carbon, [error(row, BS, "ferrokin_Bs_C") for row in compared])
    text = prose(f"Of the {len(bs_misses)} misses {len(under)} lie below the measured Bs. "
                 f"The error by carbon (C wt%, from the lower bound up to below the upper), "
                 f"and its least-squares slope over the {len(compared)} steels compared, "
                 f"{per_carbon / 10:+.0f} K per 0.1 wt% C:") + "\n"
    return text + markdown_table(("C (wt%)", "Steels", "ferrokin Bs mean error (K)",
                                  "Steven and Haynes mean error (K)", "Misses > 50 K"), lines)


def bs_facts(bs_rows, bs_summary):
    """The model's Bs against Steven and Haynes', by carbon, in words."""
    model = line_of(bs_summary, BS_PREDICTIONS[0])
    bands = bs_bands(bs_rows)
    by_band = listing([f"{mean:+.1f} K {band_words(*bounds)}"
                       for bounds, _, mean, _, _ in bands])
    top_bounds, top_n, top_model, top_classic, _ = bands[-1]
    below = max(abs(classic) for _, _, _, classic, _ in bands[:-1])
    return prose(
        f"The model's Bs is too low on average (mean error {model['mean_error_K']:+.1f} K), "
        f"and the more so the more carbon the steel holds: {by_band}. Steven and Haynes' "
        f"formula, with a weaker dependence on carbon, is also too low "
        f"{band_words(*top_bounds)}, by {-top_classic:.1f} K on average on the {top_n} steels "
        f"there (the model by {-top_model:.1f} K); below {top_bounds[0]:g} wt% C its mean "
        f"error is at most {below:.1f} K in magnitude in each band.")


def against(ours, theirs, name):
    """The model and another prediction compared: which comes closer, with the
    mean absolute errors and RMSEs."""
    closer = [theirs[k] < ours[k] for k in ("mean_absolute_error_K", "rmse_K")]
    if all(closer):
        verdict = f"{name} comes closer to these measurements than the model"
    elif not any(closer):
        verdict = f"the model comes closer to these measurements than {name}"
    else:
        verdict = f"the model and {name} come about as close to these measurements"
    return (f"{verdict}: a mean absolute error of {theirs['mean_absolute_error_K']:.1f} K "
            f"against the model's {ours['mean_absolute_error_K']:.1f} K, an RMSE of "
            f"{theirs['rmse_K']:.1f} K against {ours['rmse_K']:.1f} K")


def ms_facts(rows, data_set, lines):
    """The model's Ms against Andrews', overall and by carbon band, and its
    bias by carbon, in words."""
    ours, theirs = line_of(lines, FERROKIN_MS), line_of(lines, ANDREWS)
    bands = [(band_words(low, high), subset) for (low, high), (subset, _)
             in zip(MS_CARBON_BANDS, MS_BANDS)
             if any(line["steels"] == subset for line in lines)]
    better = sum(1 for _, subset in bands
                 if line_of(lines, ANDREWS, subset)["mean_absolute_error_K"]
                 < line_of(lines, FERROKIN_MS, subset)["mean_absolute_error_K"])
    bias = listing([f"{line_of(lines, FERROKIN_MS, subset)['mean_error_K']:+.1f} K {words}"
                    for words, subset in bands])
    top = [row for row in rows if error(row, data_set, FERROKIN_MS.column) is not None
           and row.values["C"] >= CARBON_SUBSET]
    low = [row for row in top if error(row, data_set, FERROKIN_MS.column) < 0]
    worst = min(error(row, data_set, FERROKIN_MS.column) for row in top)
    comparison = against(ours, theirs, "Andrews' linear formula")
    in_bands = (f"all {better}" if better == len(bands) else f"{better} of the {len(bands)}")
    text = (f"{comparison[0].upper()}{comparison[1:]}; Andrews has the smaller mean absolute "
            f"error in {in_bands} carbon bands. The model's mean error falls with carbon: {bias}; "
            f"of the {len(top)} "
            f"{data_set.items} at {CARBON_SUBSET:g} wt% C and above, "
            f"{'all' if len(low) == len(top) else len(low)} are predicted too low, the furthest "
            f"by {-worst:.1f} K.")
    return prose(text)


def repeats_markdown(lines):
    table = [(line["table"].removesuffix(".csv"), str(line["compositions"]), str(line["rows"]),
              fixed(line["least_mae_K"]), fixed(line["least_rmse_K"]),
              fixed(line["one_measurement_sd_K"]),
              f"{fixed(line['ferrokin_mae_K'])} / {fixed(line['ferrokin_rmse_K'])}",
              f"{fixed(line['classic_mae_K'])} / {fixed(line['classic_rmse_K'])} "
              f"({line['classic'].split(' (')[0]})")
             for line in lines if line["rows"]]
    text = markdown_table(("Table", "Compositions measured more than once", "Their rows",
                           "Least MAE possible (K)", "Least RMSE possible (K)",
                           "Scatter of one measurement (K)", "ferrokin MAE / RMSE (K)",
                           "Classic formula MAE / RMSE (K)"), table)
    facts = []
    for line in lines:
        if not line["rows"]:
            continue
        agree = line["within_1K"] or "none"
        facts.append(bullet(
            f"`{line['table']}`: {agree} of its {line['compositions']} compositions repeat "
            f"their measured value to within 1 K; the widest spread is {line['widest_K']:g} K "
            f"(rows {listing(line['widest_ids'].split(' '))})."))
    return text + "\n" + "".join(facts)


def grain_size_markdown(lines):
    return markdown_table(
        ("Steel", "Grain size (µm)", "Nose, or shortest 1 % time (C)", "1 % time there (s)",
         "1 % time at 400 C (s)", "Ratio to 10 µm"),
        [(line["steel"], f"{line['grain_size_um']:g}",
          f"{line['shortest_C']:g}" + (" (no nose)" if line["shortest"] != "nose" else ""),
          f"{line['shortest_t_0.01_s']:.4g}", f"{line['t_0.01_at_400C_s']:.4g}",
          f"{line['ratio_to_10um']:.6g}")
         for line in lines])


def headline(computed):
    """The headline: the Ms on the curated table and on the broad database,
    each with its composition range and Andrews beside (on the broad one also
    at C <= CARBON_SUBSET, where the error grows several-fold above it), and
    the Bs with Steven and Haynes beside."""
    def bias(line):
        side = "too low" if line["mean_error_K"] < 0 else "too high"
        return f"on average {abs(line['mean_error_K']):.1f} K {side}"

    def mae(lines, prediction, steels="all"):
        return f"{line_of(lines, prediction, steels)['mean_absolute_error_K']:.1f} K"

    def figures(data_set, what):
        """"117 curated steels (van Bohemen 2012: <range>; on average 1.1 K
        too high)", the model's line and its mean absolute error."""
        rows, lines = computed[data_set.name]
        ours = line_of(lines, PREDICTIONS[data_set.name][0])
        return (f"{ours['n']} {what} ({data_set.source}: {composition_range(rows, data_set)}; "
                f"{bias(ours)})", mae(lines, PREDICTIONS[data_set.name][0]))

    curated, curated_mae = figures(MS, "curated steels")
    broad, broad_mae = figures(WENTZIEN, f"{WENTZIEN.items} of a broad public database")
    bainite, bainite_mae = figures(BS, "steels")
    lines = computed[WENTZIEN.name][1]
    subset = f"C <= {CARBON_SUBSET:g}"
    text = (f"Against published measurements, the model's Ms has a mean absolute error of "
            f"{curated_mae} on {curated}, where Andrews' linear formula has "
            f"{mae(computed[MS.name][1], ANDREWS)}. On {broad} it has {broad_mae}, where "
            f"Andrews' has {mae(lines, ANDREWS)}; {mae(lines, FERROKIN_MS, subset)} against "
            f"{mae(lines, ANDREWS, subset)} on the {line_of(lines, FERROKIN_MS, subset)['n']} "
            f"with at most {CARBON_SUBSET:g} wt% C. Its Bs has a mean absolute error of "
            f"{bainite_mae} on {bainite}, where Steven and Haynes' formula has "
            f"{mae(computed[BS.name][1], STEVEN_HAYNES_BS)}. The times of the TTT and CCT "
            "diagrams are not validated.")
    return prose(text)


# ---- Plots

def plots(computed, svg_folder=None, png_folder=None):
    """The parity and residual plots: SVG to svg_folder and PNG to
    png_folder; with neither, only drawn (in memory), to know that they draw."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    # The same drawing gives the same SVG: fixed ids, no date, text as text.
    matplotlib.rcParams.update({"svg.hashsalt": "ferrokin-validation", "svg.fonttype": "none",
                                "font.family": "DejaVu Sans", "font.size": 10})

    def save(figure, name):
        if svg_folder is None and png_folder is None:
            figure.canvas.draw()
        if svg_folder is not None:
            figure.savefig(svg_folder / f"{name}.svg", metadata={"Date": None})
        if png_folder is not None:
            figure.savefig(png_folder / f"validation-{name}.png", dpi=100,
                           metadata={"Software": None})
        plt.close(figure)

    for data_set in DATA_SETS:
        rows, _ = computed[data_set.name]
        model, classic = PREDICTIONS[data_set.name][0], CLASSIC[data_set.name]
        # The classic formula on the rows where the model is compared: the same rows.
        compared = [row for row in rows if error(row, data_set, model.column) is not None]
        measured = np.array([row.values[data_set.measured] for row in compared])
        carbon = np.array([row.values["C"] for row in compared])
        predicted = {p.column: np.array([row.predicted[p.column] for row in compared])
                     for p in (model, classic)}
        what = data_set.quantity
        many = len(compared) > 300
        size = 8 if many else 22
        name = data_set.name.replace("_", "-")
        title = f"{what}: {data_set.source}, n = {len(compared)}"
        labels = {model.column: f"ferrokin ({'Ms of the steel' if what == 'Ms' else 'Bs, T0′ test'})",
                  classic.column: classic.label}

        figure, panels = plt.subplots(1, 2, figsize=(11.5, 5.6), layout="constrained",
                                      sharex=True, sharey=True)
        everything = np.concatenate([measured, *predicted.values()])
        low = math.floor(everything.min() / 50) * 50
        high = math.ceil(everything.max() / 50) * 50
        line = np.array([low, high])
        for axes, prediction in zip(panels, (model, classic)):
            values = predicted[prediction.column]
            errors = values - measured
            axes.fill_between(line, line - BAND, line + BAND, color="0.88", label=f"±{BAND:g} K")
            axes.plot(line, line, color="0.3", linewidth=1, label="1:1")
            points = axes.scatter(measured, values, c=carbon, cmap="viridis", s=size,
                                  edgecolors="black", linewidths=0.2 if many else 0.3, zorder=3)
            axes.set(xlim=(low, high), ylim=(low, high), aspect="equal",
                     xlabel=f"measured {what}, °C", ylabel=f"predicted {what}, °C",
                     title=labels[prediction.column])
            axes.text(0.03, 0.97, f"mean absolute error {math.fsum(abs(errors)) / len(errors):.1f} K\n"
                      f"mean error {math.fsum(errors) / len(errors):+.1f} K",
                      transform=axes.transAxes, va="top")
            axes.legend(loc="lower right")
        figure.colorbar(points, ax=panels, label="C, wt%", shrink=0.8)
        figure.suptitle(f"{title}: predicted against measured")
        save(figure, f"{name}-parity")

        bands = MS_CARBON_BANDS if what == "Ms" else BS_CARBON_BANDS
        figure, panels = plt.subplots(2, 1, figsize=(6.8, 7.4), layout="constrained",
                                      sharex=True, sharey=True)
        for axes, prediction in zip(panels, (model, classic)):
            errors = predicted[prediction.column] - measured
            axes.axhspan(-BAND, BAND, color="0.88", label=f"±{BAND:g} K")
            axes.axhline(0, color="0.3", linewidth=1)
            for limit in (-MISS, MISS):
                axes.axhline(limit, color="0.5", linewidth=0.8, linestyle="--")
            axes.axvline(CARBON_SUBSET, color="0.5", linewidth=0.8, linestyle=":")
            axes.scatter(carbon, errors, s=size * 0.8, color="tab:blue", edgecolors="black",
                         linewidths=0.2 if many else 0.3, zorder=3, alpha=0.7 if many else 1,
                         label=labels[prediction.column])
            # The mean error of each carbon band, over the band's carbon.
            for k, (band_low, band_high) in enumerate(bands):
                inside = (carbon >= band_low) & (carbon < band_high)
                if inside.any():
                    top = min(band_high, carbon.max())
                    axes.plot([band_low, top], [errors[inside].mean()] * 2, color="tab:red",
                              linewidth=2, zorder=5,
                              label="mean error of the carbon band" if k == 0 else None)
            if prediction is model and what == "Bs":
                # Where the nucleation condition lies lower: the lower of the two.
                nucleation = [row for row in compared if row.predicted["Bs_limited_by"] != "T0'"
                              and row.predicted["lower_Bs_C"] is not None]
                axes.scatter([row.values["C"] for row in nucleation],
                             [error(row, BS, "lower_Bs_C") for row in nucleation], s=22,
                             marker="x", color="tab:orange", linewidths=1, zorder=4,
                             label="lower of Bs and the nucleation start, where lower")
            axes.set(ylabel=f"predicted − measured {what}, K", title=labels[prediction.column])
            axes.legend(loc="lower left", fontsize=8)
        panels[-1].set(xlabel="C, wt%")
        for axes in panels:
            axes.text(CARBON_SUBSET, axes.get_ylim()[1], f" C = {CARBON_SUBSET:g} wt%", va="top",
                      color="0.4")
        figure.suptitle(f"{title}: residuals against carbon")
        save(figure, f"{name}-residuals")


# ---- Committed results: written, or compared number by number

def generated_blocks(computed, repeat_lines, grain_lines):
    ms_rows, ms_summary = computed[MS.name]
    bs_rows, bs_summary = computed[BS.name]
    broad_rows, broad_summary = computed[WENTZIEN.name]
    return {
        "headline": headline(computed),
        "ms-summary": summary_markdown(ms_summary),
        "ms-bands": bands_markdown(ms_summary, MS),
        "ms-facts": ms_facts(ms_rows, MS, ms_summary),
        "broad-excluded": (prose(f"`{WENTZIEN.file}`: {exclusion_facts(broad_rows, WENTZIEN)}.") + "\n"
                           + broad_excluded_markdown(broad_rows) + "\n"
                           + prose(residual_facts(broad_rows, WENTZIEN))),
        "broad-summary": summary_markdown(broad_summary),
        "broad-bands": bands_markdown(broad_summary, WENTZIEN),
        "broad-facts": ms_facts(broad_rows, WENTZIEN, broad_summary),
        "repeats": repeats_markdown(repeat_lines),
        "bs-summary": summary_markdown(bs_summary),
        "bs-limits": limits_markdown(bs_rows),
        "bs-facts": bs_facts(bs_rows, bs_summary),
        "exclusions": exclusions_markdown(computed),
        "excluded": excluded_markdown(((MS, ms_rows), (BS, bs_rows))),
        "misses": misses_markdown(ms_rows, bs_rows),
        "grain-size": grain_size_markdown(grain_lines),
    }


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


def begin_marker(name, writer="validate.py"):
    return f"<!-- generated by validation/{writer}: {name} -->\n"


def end_marker(name):
    return f"<!-- end of {name} -->\n"


def with_blocks(path, text, blocks, writer="validate.py"):
    """text with each marked block replaced; the blocks it holds, as found.

    writer names the script whose blocks these are, as their begin markers do.
    """
    found = {}
    for name, content in blocks.items():
        begin, end = begin_marker(name, writer), end_marker(name)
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


def outputs(computed, repeat_lines, grain_lines):
    """The committed CSV files: {path: text}."""
    files = {}
    for data_set in DATA_SETS:
        rows, summary_lines = computed[data_set.name]
        columns, lines = row_lines(rows, data_set)
        files[RESULTS / f"{data_set.name}_rows.csv"] = csv_text(columns, lines)
        files[RESULTS / f"{data_set.name}_summary.csv"] = csv_text(SUMMARY_COLUMNS,
                                                                   summary_lines)
    files[RESULTS / "repeats.csv"] = csv_text(REPEATS_COLUMNS, repeat_lines)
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

    computed = {}
    for data_set in DATA_SETS:
        rows = compute(data_set)
        computed[data_set.name] = (rows, summary(rows, data_set, summary_subsets(data_set)))
    repeat_lines = [repeats(computed[data_set.name][0], data_set) for data_set in DATA_SETS]
    grain_lines = grain_size_table(computed[MS.name][0])
    files = outputs(computed, repeat_lines, grain_lines)
    blocks = generated_blocks(computed, repeat_lines, grain_lines)

    if args.check:
        faults = []
        for path, text in files.items():
            name = path.relative_to(ROOT)
            if not path.exists():
                faults.append(f"{name}: not committed")
                continue
            faults += compare_csv(name, path.read_text(encoding="utf-8"), text)
        for path, names in DOCUMENTS:
            text = path.read_text(encoding="utf-8")
            _, found = with_blocks(path, text, blocks)
            for name, content in blocks.items():
                if names is not None and name not in names:
                    continue
                if name not in found:
                    faults.append(f"{path.relative_to(ROOT)}: no block '{name}'")
                elif found[name] != content:
                    faults.append(f"{path.relative_to(ROOT)}: block '{name}' changed; "
                                  f"now:\n{content}")
        plots(computed)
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
    for path, _ in DOCUMENTS:
        text, _ = with_blocks(path, path.read_text(encoding="utf-8"), blocks)
        write_file(path, text)
    plots(computed, RESULTS, DOCS)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Fault as fault:
        sys.exit(f"validate.py: {fault}")
