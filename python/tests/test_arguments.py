"""Bad arguments get the library's message as a ValueError (ferrokin.Error),
wrong types a TypeError, and nothing is computed."""

import math
import re

import numpy as np
import pandas as pd
import pytest

import ferrokin

nan = math.nan
STEEL = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)


def raises_error(message):
    """pytest.raises for ferrokin.Error with exactly this message."""
    return pytest.raises(ferrokin.Error, match=f"^{re.escape(message)}$")


@pytest.mark.parametrize("arguments, message", [
    (dict(C=0.4, Mn=4.0, grain_size=50), "Mn 4 wt% lies outside 0 to 3.5 wt%"),
    (dict(C=0.0, grain_size=50), "C 0 wt% lies outside 0.0001 to 2 wt%"),
    (dict(C=nan, grain_size=50), "C nan wt% lies outside 0.0001 to 2 wt%"),
    (dict(C=0.4, Si=-0.1, grain_size=50), "Si -0.1 wt% lies outside 0 to 2.5 wt%"),
    (dict(C=0.4, V=np.float32(2.0), grain_size=50), "V 2 wt% lies outside 0 to 1.5 wt%"),
    (dict(C=0.4, grain_size=0), "grain size must be above 0 um, not 0"),
    (dict(C=0.4, grain_size=-5), "grain size must be above 0 um, not -5"),
    (dict(C=0.4, grain_size=math.inf), "grain size must be above 0 um, not inf"),
    (dict(C=0.4, grain_size=nan), "grain size must be above 0 um, not nan"),
])
def test_steel_outside_the_limits(arguments, message):
    with raises_error(message) as raised:
        ferrokin.Steel(**arguments)
    assert isinstance(raised.value, ValueError)
    assert (raised.value.kind, raised.value.routine) == ("out_of_range", "validate")


@pytest.mark.parametrize("arguments, message", [
    (dict(C="0.4x", grain_size=50), "C: '0.4x' is not a number"),
    # A text or a truth value is no content, though float() would take it.
    (dict(C="0.4", grain_size=50), "C: '0.4' is not a number"),
    (dict(C=True, grain_size=50), "C: True is not a number"),
    (dict(C=0.4, Mn=np.bool_(True), grain_size=50), "Mn: True is not a number"),
    (dict(C=0.4, grain_size="50"), "grain_size: '50' is not a number"),
    (dict(C=0.4, Mn=[1, 2], grain_size=50), "Mn: [1, 2] is not a number"),
    (dict(C=0.4, grain_size=None), "grain_size: None is not a number"),
    (dict(C=0.4), "missing 1 required keyword-only argument: 'grain_size'"),
    (dict(C=0.4, W=1.0, grain_size=50), "unexpected keyword argument 'W'"),
])
def test_steel_of_wrong_types(arguments, message):
    with pytest.raises(TypeError, match=re.escape(message)):
        ferrokin.Steel(**arguments)


@pytest.mark.parametrize("call, message", [
    (lambda: STEEL.thermo(1600), "the temperature 1600 C lies outside -200 to 1500 C"),
    (lambda: STEEL.thermo([400, nan]),
     "the temperature nan C (at index 1) lies outside -200 to 1500 C"),
    (lambda: STEEL.isothermal_time(-250, 0.5),
     "the temperature -250 C lies outside -200 to 1500 C"),
    (lambda: STEEL.isothermal_time(400, 1.0),
     "the fraction theta 1 lies outside 0 to 1 (0 included, 1 not)"),
    (lambda: STEEL.isothermal_time(400, [0.1, nan]),
     "the fraction theta nan (at index 1) lies outside 0 to 1 (0 included, 1 not)"),
    (lambda: STEEL.ttt(step_C=0.0), "the temperature step must be finite and above 0, not 0"),
    (lambda: STEEL.ttt(step_C=nan), "the temperature step must be finite and above 0, not nan"),
    (lambda: STEEL.ttt(from_C=500.0, to_C=400.0),
     "the temperature grid must hold 1 to 2000 temperatures"),
    (lambda: STEEL.ttt(from_C=-200.0, to_C=1500.0, step_C=0.5),
     "the temperature grid must hold 1 to 2000 temperatures"),
    (lambda: STEEL.ttt(from_C=-300.0), "grid temperatures must lie within -200 to 1500 C"),
    (lambda: STEEL.ttt(fractions=[]), "1 to 100 fractions are needed"),
    (lambda: STEEL.ttt(fractions=[0.5, 1.0]),
     "fractions must lie strictly between 0 and 1, not 1"),
    (lambda: STEEL.cct(start_C=20.0, finish_C=850.0),
     "the cooling must start above its finish, within -200 to 1500 C"),
    (lambda: STEEL.cct(cooling_times_s=[10.0, nan]),
     "cooling times must be finite and above 0, not nan"),
    (lambda: STEEL.cct(cooling_times_s=[10.0, 10.0]), "the cooling time 10 s is listed twice"),
    (lambda: STEEL.cct(fractions=[nan]), "fractions must lie strictly between 0 and 1, not nan"),
    (lambda: STEEL.ttt(fractions=[0.5, 0.1, 0.5]), "the fraction 0.5 is listed twice"),
    (lambda: STEEL.cct(fractions=[0.1, 0.1]), "the fraction 0.1 is listed twice"),
    (lambda: STEEL.cct(max_step_K=0.005),
     "the largest step must be a finite 0.01 K or more, not 0.005 K"),
    (lambda: STEEL.cct(max_step_K=math.inf),
     "the largest step must be a finite 0.01 K or more, not inf K"),
    (lambda: ferrokin.path(STEEL, [0, 10], [800, 700], max_step_K=0.0),
     "the largest step must be a finite 0.001 K or more, not 0 K"),
    (lambda: ferrokin.path(STEEL, [0, 10, 5], [800, 700, 600]),
     "row 2: the time 5 s goes back before 10 s"),
    (lambda: ferrokin.path(STEEL, [0, nan], [800, 700]), "row 1: the time nan s is not finite"),
    (lambda: ferrokin.path(STEEL, [0, 10, 20], [800, 700, 702], phases="bainite"),
     "row 2: the temperature rises to 702 C, more than 1 K above the lowest so far, 700 C "
     "(the model is one of cooling)"),
    (lambda: ferrokin.path(STEEL, [0], [1600]),
     "row 0: the temperature 1600 C lies outside -200 to 1500 C"),
])
def test_values_the_library_refuses(call, message):
    with raises_error(message):
        call()


@pytest.mark.parametrize("call, error, message", [
    (lambda: STEEL.thermo(np.full((2, 3), 400.0)), ValueError,
     "temperature_C must be a scalar or one-dimensional, not of shape (2, 3)"),
    (lambda: STEEL.thermo(["hot"]), TypeError, "temperature_C: could not convert"),
    (lambda: STEEL.isothermal_time([400, 450], [0.1, 0.2, 0.3]), ValueError,
     "temperature_C of shape (2,) and theta of shape (3,) do not broadcast together"),
    (lambda: ferrokin.path(STEEL, [0, 1, 2], [800, 700]), ValueError,
     "times_s (3 values) and temperatures_C (2 values) differ in length"),
    (lambda: ferrokin.path(STEEL, 0.0, 800.0), ValueError,
     "times_s must be one-dimensional, not of shape ()"),
    (lambda: ferrokin.path(STEEL.composition, [0], [800]), TypeError, "is not a ferrokin.Steel"),
    (lambda: STEEL.ttt(step=5.0), TypeError,
     "ttt() got an unexpected keyword argument 'step' (its options are from_C, to_C, step_C,"),
    (lambda: STEEL.ttt(fractions=0.5), TypeError, "fractions: 0.5 is not a sequence of numbers"),
    (lambda: STEEL.cct(start_C="hot"), TypeError, "start_C: 'hot' is not a number"),
    (lambda: ferrokin.path(STEEL, [0], [800], search=1), TypeError,
     "search: 1 is not 'converged' or 'exact'"),
    (lambda: STEEL.cct(search=None), TypeError, "search: None is not 'converged' or 'exact'"),
    (lambda: STEEL.ttt(fraction_of=0), TypeError,
     "fraction_of: 0 is not 'attainable' or 'specimen'"),
    (lambda: STEEL.cct(max_step_K="2 K"), TypeError, "max_step_K: '2 K' is not a number"),
    (lambda: ferrokin.path(STEEL, [0], [800], substeps=2.5), TypeError,
     "substeps: 2.5 is not a whole number"),
])
def test_arguments_of_the_wrong_shape_or_type(call, error, message):
    with pytest.raises(error, match=re.escape(message)) as raised:
        call()
    assert not isinstance(raised.value, ferrokin.Error)


@pytest.mark.parametrize("call, message", [
    (lambda: ferrokin.path(STEEL, [0], [800], search="fast"),
     "search: 'fast' is neither 'converged' nor 'exact'"),
    (lambda: STEEL.cct(search="Exact"), "search: 'Exact' is neither 'converged' nor 'exact'"),
    (lambda: ferrokin.path(STEEL, [0], [800], phases="ferrite"),
     "phases: 'ferrite' is neither 'all' nor 'bainite'"),
    (lambda: STEEL.ttt(fraction_of="steel"),
     "fraction_of: 'steel' is neither 'attainable' nor 'specimen'"),
    (lambda: STEEL.cct(fraction_of=""), "fraction_of: '' is neither 'attainable' nor 'specimen'"),
])
def test_a_name_that_is_none_of_the_choices(call, message):
    with pytest.raises(ValueError, match=f"^{re.escape(message)}$") as raised:
        call()
    assert not isinstance(raised.value, ferrokin.Error)


def steels(**columns):
    base = {"id": ["a", "b", "c"], "C": 0.4, "Si": 0.0, "Mn": 2.0, "Ni": 0.0, "Mo": 0.0,
            "Cr": 0.0, "V": 0.0, "grain_size": 50.0}
    return pd.DataFrame({**base, **columns})


@pytest.mark.parametrize("frame, message", [
    (steels(W=1.0), "unknown column 'W' (the columns are id, C, grain_size, and optionally "
                    "Si, Mn, Ni, Mo, Cr, V, measured_Ms_C, measured_Bs_C)"),
    (steels().drop(columns="grain_size"), "no column 'grain_size'"),
    (steels().set_axis(["id", "C", "Si", "Mn", "Ni", "Mo", "Cr", "C", "grain_size"], axis=1),
     "column 'C' named twice"),
])
def test_batch_columns_refused_as_in_a_batch_file(frame, message):
    with pytest.raises(ValueError, match=f"^{re.escape(message)}$"):
        ferrokin.batch(frame)


def test_batch_contents_left_out_are_0():
    """An element without a column, or with an empty cell, is 0 wt%, as in a
    batch file; carbon and the grain size are always needed."""
    zero = ferrokin.batch(steels(Mn=0.0))
    pd.testing.assert_frame_equal(ferrokin.batch(steels().drop(columns=["Si", "Mn", "Ni"])), zero,
                                  check_exact=True)
    pd.testing.assert_frame_equal(ferrokin.batch(steels(Mn=[nan, nan, nan])), zero, check_exact=True)


@pytest.mark.parametrize("threads", [-1, 1.5, ferrokin._core.MAX_THREADS + 1, "2"])
def test_batch_threads_refused(threads):
    with pytest.raises(ValueError, match="^threads: .* is not a whole number from 0 to 1024$"):
        ferrokin.batch(steels(), threads=threads)


@pytest.mark.parametrize("columns, status", [
    (dict(C=[0.4, nan, 0.4]), "no value for C"),
    (dict(Mn=[2.0, np.inf, 2.0]), "Mn: 'inf' is not a number"),
    (dict(Mn=[2.0, "two", 2.0]), "Mn: 'two' is not a number"),
    (dict(Mn=[2.0, 9.0, 2.0]), "Mn 9 wt% lies outside 0 to 3.5 wt%"),
    (dict(grain_size=[50.0, -1.0, 50.0]), "grain size must be above 0 um, not -1"),
    (dict(id=["a", None, "c"]), "no id"),
    (dict(id=["a", "  ", "c"]), "no id"),
    (dict(measured_Ms_C=[300.0, "x", nan]), "measured_Ms_C: 'x' is not a number"),
    # The first fault of a row in column order, as a file row is read.
    (dict(C=[0.4, "c", 0.4], Mn=[2.0, nan, 2.0]), "C: 'c' is not a number"),
    (dict(C=[0.4, 9.0, 0.4], grain_size=[50.0, nan, 50.0]), "no value for grain_size"),
])
def test_batch_row_refused_in_place(columns, status):
    with pytest.warns(ferrokin.BatchWarning, match="^ferrokin.batch: 1 of 3 rows refused"):
        result = ferrokin.batch(steels(**columns))
    # The steels computed have no nose between Ms and Bs.
    assert list(result["status"]) == ["no_nose", status, "no_nose"]
    assert list(result["id"])[::2] == ["a", "c"]
    assert result.drop(columns=["id", "status"]).iloc[1].isna().all()
    assert result.loc[[0, 2], "Ms_C"].notna().all()


def test_batch_of_no_steels_and_of_only_bad_ones():
    empty = ferrokin.batch(steels().iloc[:0])
    assert empty.empty and "Ms_C" in empty.columns
    with pytest.warns(ferrokin.BatchWarning, match="^ferrokin.batch: 3 of 3 rows refused"):
        bad = ferrokin.batch(steels(C=5.0))
    assert bad["Ms_C"].isna().all()
