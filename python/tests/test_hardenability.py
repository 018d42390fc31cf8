"""steel.jominy() and ferrokin.jominy_band(): the tables of `ferrokin jominy`
and `ferrokin jominy --range`, to the bit."""

import pytest

import ferrokin
from support import assert_same_table, list_option, steel_options

STEEL_42CRMO4 = dict(C=0.42, Si=0.25, Mn=0.75, Cr=1.05, Mo=0.22, grain_size=28.3)
RANGE_42CRMO4 = {"C": (0.38, 0.45), "Si": (0.1, 0.4), "Mn": (0.6, 0.9), "Cr": (0.9, 1.2),
                 "Mo": (0.15, 0.3)}


def test_the_curve_is_the_programs(program):
    steel = ferrokin.Steel(**STEEL_42CRMO4)
    distances = [1.5, 7.0, 25.0, 50.0]
    header, rows, err = program.table("jominy", *steel_options(steel), "--distances-mm",
                                      list_option(distances), "--austenitise-C", "860")
    df = steel.jominy(distances_mm=distances, austenitise_C=860)
    assert_same_table(df, header, rows)
    assert err.splitlines()[-1] == f"ferrokin jominy: {df.attrs['summary']}"
    assert df["HRC"].iloc[0] > df["HRC"].iloc[-1]


def test_the_band_is_the_programs(program):
    arguments = []
    for symbol, (low, high) in RANGE_42CRMO4.items():
        arguments += [f"--{symbol}", list_option([low, high])]
    header, rows, err = program.table("jominy", "--range", *arguments, "--grain-size", "28.3",
                                      "--samples", "3", "--seed", "5", "--distances-mm", "1.5,20",
                                      "--threads", "2")
    df = ferrokin.jominy_band(RANGE_42CRMO4, grain_size=28.3, samples=3, seed=5,
                              distances_mm=[1.5, 20.0], threads=1)
    assert_same_table(df, header, rows)
    assert err.splitlines()[-1] == f"ferrokin jominy --range: {df.attrs['summary']}"
    assert list(df["curve"].unique()) == ["lean", "rich", "sample_1", "sample_2", "sample_3",
                                          "band_lowest", "band_highest"]


def test_one_value_fixes_a_content_and_an_element_left_out_is_none():
    df = ferrokin.jominy_band({"C": 0.4, "Cr": (0.9, 1.2)}, grain_size=28.3, samples=0,
                              distances_mm=[5.0])
    lean, rich = df.iloc[0], df.iloc[1]
    assert (lean["C"], rich["C"]) == (0.4, 0.4)
    assert (lean["Cr"], rich["Cr"]) == (0.9, 1.2)
    assert (lean["Mn"], rich["Mn"]) == (0.0, 0.0)


@pytest.mark.parametrize("ranges, message", [
    ({"W": (0, 1)}, "W is not one of"),
    ({"C": (0.4,)}, "is not a pair"),
    ({"C": "lots"}, "is not a number"),
])
def test_bad_ranges_are_named(ranges, message):
    with pytest.raises((ValueError, TypeError), match=message):
        ferrokin.jominy_band(ranges, grain_size=28.3, samples=0)


def test_the_library_refuses_what_it_cannot_compute():
    with pytest.raises(ferrokin.Error, match="lean end 1.2 wt% lies above the rich end 0.9"):
        ferrokin.jominy_band({"C": 0.4, "Cr": (1.2, 0.9)}, grain_size=28.3, samples=0)
    with pytest.raises(ferrokin.Error, match="-1 samples"):
        ferrokin.jominy_band({"C": 0.4}, grain_size=28.3, samples=-1)
    with pytest.raises(ferrokin.Error, match="outside the bar"):
        ferrokin.Steel(**STEEL_42CRMO4).jominy(distances_mm=[120.0])
