"""The diagrams drawn as the SVG files draw them: the curves, the Ms and Bs
lines and the nose in the legend, a log time axis, the steel in the title."""

import matplotlib.pyplot as plt
import numpy as np
import pytest

import ferrokin
import ferrokin.plot
from support import STEELS


@pytest.fixture(autouse=True)
def close_figures():
    yield
    plt.close("all")


def legend_texts(ax):
    return [text.get_text() for text in ax.get_legend().get_texts()]


@pytest.mark.parametrize("steel_name, lines", [
    ("0.4C-2Mn", ["Ms 298.4 \u00b0C", "Bs 462.3 \u00b0C", "nose 200.0 \u00b0C, 22.8 s",
                  "below Ms"]),
    ("leanest", ["Ms 531.3 \u00b0C", "Bs \u2265 700.0 \u00b0C", "nose 200.0 \u00b0C, 124 s",
                 "below Ms"]),
    ("1.2C-MnNiCr", ["Ms -273.1 \u00b0C (off the plot)", "Bs: no bainite on this grid"]),
])
def test_ttt(steel_name, lines):
    steel = ferrokin.Steel(**STEELS[steel_name])
    df = steel.ttt()
    ax = ferrokin.plot.ttt(df)
    assert ax.get_xscale() == "log"
    assert str(steel) in ax.get_title()
    texts = legend_texts(ax)
    assert texts[:3] == ["0.01", "0.5", "0.99"]
    assert texts[3:] == lines
    low, high = ax.get_xlim()
    times = df[df.attrs["time_columns"]].to_numpy()
    if np.isfinite(times).any():
        assert low <= np.nanmin(times) and np.nanmax(times) <= high
        assert np.log10(low).is_integer() and np.log10(high).is_integer()


@pytest.mark.parametrize("steel_name, critical", [
    ("0.4C-2Mn", "no critical cooling time:\nevery cooling reaches 0.01"),
    ("1C-high-alloy", "critical cooling time 300 s"),
    ("1.2C-MnNiCr", "critical cooling time \u2265 30000 s"),
])
def test_cct(steel_name, critical):
    steel = ferrokin.Steel(**STEELS[steel_name])
    df = steel.cct(cooling_times_s=[30000.0, 10.0, 300.0, 3000.0])
    figure, ax = plt.subplots()
    assert ferrokin.plot.cct(df, ax=ax) is ax
    assert ax.get_xscale() == "log"
    assert str(steel) in ax.get_title() and "cooled from 850 to 20" in ax.get_title()
    texts = legend_texts(ax)
    assert texts[:2] == ["cooling curves", "0.01"]
    assert texts[-1] == critical
    cooling = [line for line in ax.get_lines() if line.get_color() == ferrokin.plot.COOLING_COLOUR]
    assert len(cooling) == len(df)
    # Each cooling curve ends at the finish temperature at its cooling time.
    ends = sorted((line.get_xdata()[-1], line.get_ydata()[-1]) for line in cooling)
    assert ends == [(t, 20.0) for t in sorted(df["cooling_time_s"])]


@pytest.mark.parametrize("draw", [ferrokin.plot.ttt, ferrokin.plot.cct])
def test_a_frame_without_the_diagrams_attrs_is_refused(draw):
    steel = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
    with pytest.raises(ValueError, match="draws a DataFrame of Steel"):
        draw(steel.thermo([400.0, 500.0]))
