"""Values over arrays: the same bits as the diagrams that compute them, in the
shape of the input."""

import pickle

import numpy as np
import pandas as pd
import pytest

import ferrokin
from support import STEELS

THERMO_IN_TTT = ["xbar", "xto", "xto400", "dg_max_J_per_mol"]


def same_bits(a, b):
    a, b = np.asarray(a, dtype=float), np.asarray(b, dtype=float)
    return a.shape == b.shape and (a.view(np.uint64) == b.view(np.uint64)).all()


@pytest.mark.parametrize("steel_name", STEELS)
def test_thermo_and_isothermal_times_are_the_ttt_diagrams(steel_name):
    steel = ferrokin.Steel(**STEELS[steel_name])
    fractions = [0.0, 0.01, 0.5, 0.99]
    df = steel.ttt(from_C=150.0, to_C=800.0, step_C=2.5, fractions=fractions[1:])
    temperatures = df["temperature_C"].to_numpy()

    thermo = steel.thermo(temperatures)
    assert list(thermo.columns) == ["temperature_C", *ferrokin.Thermo._fields[1:]]
    for column in ["temperature_C", *THERMO_IN_TTT]:
        assert same_bits(thermo[column], df[column]), column

    # One call over the grid and the fractions broadcast against each other.
    times = steel.isothermal_time(temperatures[:, np.newaxis], fractions)
    assert times.shape == (len(temperatures), len(fractions))
    for k, column in enumerate(df.attrs["time_columns"], start=1):
        assert same_bits(times[:, k], df[column]), column
    forms = df["vmax"].notna()
    assert (times[forms.to_numpy(), 0] == 0.0).all()  # nothing formed takes no time
    assert np.isnan(times[~forms.to_numpy()]).all()


def test_a_scalar_gives_a_scalar_with_the_same_bits():
    steel = ferrokin.Steel(**STEELS["0.4C-NiCrMo"])
    temperatures = np.array([-200.0, 20.0, 350.5, 1500.0])
    df = steel.thermo(temperatures)
    for i, t in enumerate(temperatures):
        one = steel.thermo(t)
        assert isinstance(one, ferrokin.Thermo)
        assert same_bits(list(one)[:-1], df.iloc[i].to_numpy()[:-1].astype(float))
        assert one.status == df["status"].iloc[i]
    times = steel.isothermal_time(temperatures[1:3], 0.3)
    for t, time in zip(temperatures[1:3], times):
        value = steel.isothermal_time(float(t), 0.3)
        assert isinstance(value, float) and same_bits(value, time)


def test_values_that_are_no_result_are_nan_with_their_reason():
    steel = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
    df = steel.thermo([-200.0, -150.0, -100.0, 20.0])
    assert list(df["status"]) == ["lost_in_rounding;not_a_number", "lost_in_rounding",
                                  "lost_in_rounding", "result"]
    assert df["xto"].iloc[:3].isna().all() and df["xto400"].iloc[:3].isna().all()
    driving_force = df["dg_max_J_per_mol"]
    assert np.isnan(driving_force.iloc[0]) and not driving_force.iloc[1:].isna().any()
    assert not df.iloc[3].isna().any()
    assert steel.thermo(-150.0).status == "lost_in_rounding"
    assert np.isnan(steel.isothermal_time(-150.0, 0.5))
    # An Ms the fit cannot give is refused with its reason.
    with pytest.raises(ferrokin.Error, match="below_absolute_zero") as raised:
        ferrokin.Steel(C=1.8, grain_size=50).ms()
    assert raised.value.kind == "no_result"
    attrs = ferrokin.Steel(C=1.8, grain_size=50).ttt().attrs
    assert attrs["Ms_C"] is None and attrs["Ms_status"] == "below_absolute_zero"


def test_shapes_and_indexes_come_back():
    steel = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
    grid = np.linspace(250.0, 450.0, 6).reshape(2, 3)
    assert steel.isothermal_time(grid, 0.5).shape == (2, 3)
    assert steel.isothermal_time(np.empty((0, 4)), 0.5).shape == (0, 4)
    series = pd.Series([300.0, 400.0], index=["a", "b"])
    times = steel.isothermal_time(series, 0.5)
    assert isinstance(times, pd.Series) and list(times.index) == ["a", "b"]
    assert list(steel.thermo(series).index) == ["a", "b"]
    assert len(steel.thermo([])) == 0
    # Any real type and layout is converted, not misread.
    strided = np.arange(250.0, 450.0, 10.0)[::3]
    assert same_bits(steel.thermo(strided.astype(np.float32))["xto"],
                     steel.thermo(strided.astype(np.float32).astype(float))["xto"])
    assert same_bits(steel.isothermal_time(strided, 0.5),
                     steel.isothermal_time(strided.copy(), 0.5))


@pytest.mark.parametrize("search, other", [("exact", "converged"), ("converged", "exact")])
def test_path_options_reach_the_library(search, other):
    """A two-row history stepped as the CCT diagram steps its linear cooling
    (its substeps, its search) ends where a run that keeps austenite ends, to
    the bit; the other search does not."""
    steel = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
    cct = steel.cct(cooling_times_s=[3000.0, 30000.0], search=search)
    start, finish = cct.attrs["request"]["start_C"], cct.attrs["request"]["finish_C"]
    for run in cct.itertuples():
        assert run.ending == "retained_austenite"
        history = ferrokin.path(steel, [0.0, run.cooling_time_s], [start, finish],
                                search=search, substeps=run.substeps, name="linear",
                                phases="bainite")
        assert same_bits(history["bainite_fraction"].iloc[-1], run.end_fraction)
        assert list(history["history"]) == ["linear", "linear"]
        different = ferrokin.path(steel, [0.0, run.cooling_time_s], [start, finish],
                                  search=other, substeps=run.substeps, phases="bainite")
        assert not same_bits(different["bainite_fraction"].iloc[-1], run.end_fraction)


def test_a_steel_is_a_value_its_repr_and_pickle_give_back():
    steel = ferrokin.Steel(C=0.4, Si=0.2, Mn=0.7, Ni=1.8, Mo=0.25, Cr=0.8, grain_size=30)
    assert repr(steel) == "Steel(C=0.4, Si=0.2, Mn=0.7, Ni=1.8, Mo=0.25, Cr=0.8, grain_size=30.0)"
    assert str(steel) == "0.4 C, 0.2 Si, 0.7 Mn, 1.8 Ni, 0.25 Mo, 0.8 Cr (wt%), grain size 30 \u00b5m"
    for copy in [eval(repr(steel), {"Steel": ferrokin.Steel}), pickle.loads(pickle.dumps(steel))]:
        assert copy == steel and hash(copy) == hash(steel)
    assert steel != ferrokin.Steel(C=0.4, grain_size=30) and steel != steel.composition
