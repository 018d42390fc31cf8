"""Batches of steels from a DataFrame with the columns of a batch file."""

import operator
import warnings

import numpy as np
import pandas as pd

from . import _core
from ._arguments import Ae3Form, Phases
from ._frames import frame
from ._steel import ELEMENTS

REQUIRED = ("id", "C", "grain_size")
# An alloying element without a column, or a cell of it left empty, is 0 wt%,
# as in a batch file.
OPTIONAL_CONTENTS = tuple(name for name in ELEMENTS if name != "C")
MEASURED = ("measured_Ms_C", "measured_Bs_C")
# The numbers of a row in the order the module takes them.
VALUES = (*ELEMENTS, "grain_size", *MEASURED)


class BatchWarning(UserWarning):
    """Rows of a batch were refused; the status column says why."""


def check_threads(threads):
    try:
        count = operator.index(threads)
    except TypeError:
        count = -1
    if not 0 <= count <= _core.MAX_THREADS:
        raise ValueError(f"threads: {threads!r} is not a whole number from 0 to "
                         f"{_core.MAX_THREADS}")
    return count


def check_columns(columns):
    """Refuses the columns of a batch as the batch file reader does."""
    names = [str(name) for name in columns]
    for name in names:
        if name not in REQUIRED and name not in OPTIONAL_CONTENTS and name not in MEASURED:
            raise ValueError(f"unknown column '{name}' (the columns are "
                             f"{', '.join(REQUIRED)}, and optionally "
                             f"{', '.join(OPTIONAL_CONTENTS + MEASURED)})")
        if names.count(name) > 1:
            raise ValueError(f"column '{name}' named twice")
    for name in REQUIRED:
        if name not in names:
            raise ValueError(f"no column '{name}'")


def _numbers(series):
    """The column as float64 (NaN where missing or not a number) and a mask of
    the cells that hold something that is not a finite number."""
    missing = series.isna().to_numpy()
    if pd.api.types.is_numeric_dtype(series) and not pd.api.types.is_bool_dtype(series):
        values = series.to_numpy(dtype=float, na_value=np.nan)
    else:
        values = pd.to_numeric(series, errors="coerce").to_numpy(dtype=float, na_value=np.nan)
    return values, ~missing & ~np.isfinite(values), missing


def compute(steels, threads, phases="all", ae3="andrews_extended"):
    """The result DataFrame of a batch and the number of rows refused."""
    if not isinstance(steels, pd.DataFrame):
        raise TypeError(f"steels: a pandas DataFrame, not {type(steels).__name__}")
    threads = check_threads(threads)
    check_columns(steels.columns)
    steels = steels.rename(columns=str)
    n = len(steels)
    faults = [None] * n

    def refuse(mask, message):
        for i in np.flatnonzero(mask):
            if faults[i] is None:
                faults[i] = message(i)

    ids = [str(value) for value in steels["id"]]
    values = np.full((n, len(VALUES)), np.nan)
    for name in OPTIONAL_CONTENTS:
        values[:, VALUES.index(name)] = 0.0
    # Cell faults in column order, the first of a row kept, as a file row is read.
    for name in steels.columns:
        series = steels[name]
        if name == "id":
            blank = np.array([text.strip() == "" for text in ids], dtype=bool)
            refuse(series.isna().to_numpy() | blank, lambda i: "no id")
            continue
        numbers, not_number, missing = _numbers(series)
        refuse(not_number, lambda i, name=name, series=series:
               f"{name}: '{series.iloc[i]}' is not a number")
        if name in REQUIRED:
            refuse(missing, lambda i, name=name: f"no value for {name}")
        elif name in OPTIONAL_CONTENTS:
            numbers[missing] = 0.0
        numbers[not_number] = np.nan
        values[:, VALUES.index(name)] = numbers

    measured = any(name in steels.columns for name in MEASURED)
    columns, refused = _core.batch(ids, values, faults, measured, threads, phases, ae3)
    return frame(columns, index=steels.index), refused


def batch(steels: pd.DataFrame, *, threads: int = 0, phases: Phases = "all",
          ae3: Ae3Form = "andrews_extended") -> pd.DataFrame:
    """Ms, Bs and the nose of the TTT diagram for every steel of a DataFrame,
    and with phases="all" its Ae3, Ae1, critical coolings and hardness.

    Parameters
    ----------
    steels : pandas.DataFrame
        The columns of a `ferrokin batch` file: id, C (wt%), grain_size
        (micrometres) and optionally Si, Mn, Ni, Mo, Cr, V (wt%; 0 where the
        column or a cell is missing), measured_Ms_C and measured_Bs_C (C).
    threads : int, default 0
        The steels are computed on this many threads (0: one per core) with
        the GIL released.
    phases : {"all", "bainite"}, default "all"
        "all": also Ae3_C and Ae1_C (C), the critical coolings of the products
        (critical_<name>_kind, _time_s in s, _rate_K_per_s in K/s, _t8_5_s in
        s, for ferrite_1, martensite_50 and martensite_90) and the hardness
        HV_<t>_s, HRC_<t>_s after linear coolings from 850 to 20 C in 10, 100
        and 1000 s; "bainite": the bainite's columns alone.
    ae3 : {"andrews_extended", "andrews_short", "paraequilibrium"}, default "andrews_extended"
        The Ae3 below which ferrite forms, with phases="all" (`ferrokin batch --ae3`).

    Returns
    -------
    pandas.DataFrame
        The columns of `ferrokin batch`'s table (temperatures in C, times in
        s, as their names say), the steels' index and their order. The column
        `status` says of each steel computed "ok", "no_nose" (no nose between
        Ms and Bs: the nose columns are empty), "no_bainite" (no Bs) or
        "no_result" (the model gives no Ms or no Bs: those cells are empty,
        and `Ms_status` beside `Ms_C` says why, e.g. "below_absolute_zero";
        ferrokin.value_status_text gives it in words). A row
        the library refuses keeps its place with empty results and the reason
        in `status`.

    Warns
    -----
    BatchWarning
        Once, telling how many rows were refused.

    Raises
    ------
    ValueError
        A column unknown, a required one missing, or one named twice, or threads out of range.
    TypeError
        steels not a DataFrame.
    """
    result, refused = compute(steels, threads, phases, ae3)
    if refused:
        warnings.warn(f"ferrokin.batch: {refused} of {len(result)} rows refused "
                      "(the status column says why)", BatchWarning, stacklevel=2)
    return result
