"""The TTT and CCT diagrams drawn with matplotlib as the program's SVG files
draw them: temperature against a log time axis, one curve per fraction, the Ms
and Bs lines, the legend at the right and the steel in the title.

    >>> ax = ferrokin.plot.ttt(steel.ttt())
    >>> ax.figure.savefig("ttt.png")
"""

import math

import numpy as np

# The colours of the fractions' curves in the SVG diagrams, in order.
PALETTE = ("#1f4e9c", "#c0392b", "#1e8449", "#7d3c98", "#d35400", "#117a65", "#884e2a",
           "#2e4053")
COOLING_COLOUR = "#8c8c8c"
SHADE_COLOUR = "#9e9e9e"
MS_DASH = (0, (8, 5))
CRITICAL_DASH = (0, (3, 4))
# The CCT time axis starts two decades below the fastest cooling.
LEAD_DECADES_FACTOR = 100.0
# Size of the SVG canvas at 100 dpi.
FIGURE_SIZE = (9.8, 6.2)


def _attrs(df, call, key):
    """The attrs of a diagram's DataFrame, which say what to draw."""
    if key not in df.attrs:
        raise ValueError(f"ferrokin.plot.{call} draws a DataFrame of Steel.{call}(), whose attrs "
                         "hold what the table does not (Ms, the request, ...)")
    return df.attrs


def _axes(ax):
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    # The constrained layout keeps the legend at the right inside the figure.
    _, ax = plt.subplots(figsize=FIGURE_SIZE, layout="constrained")
    return ax


def _decades(shortest, longest):
    """Whole decades covering [shortest, longest] (s)."""
    low = math.floor(math.log10(shortest))
    high = max(math.ceil(math.log10(longest)), low + 1)
    return 10.0 ** low, 10.0 ** high


def _plottable(times):
    times = np.asarray(times, dtype=float)
    return np.where((times > 0) & np.isfinite(times), times, np.nan)


def _fraction(time_column):
    """The fraction as the library writes it in its time column, t_<f>_s."""
    return time_column[len("t_"):-len("_s")]


def _celsius(value):
    return f"{value:.1f} \u00b0C"


def _note(ax, text):
    """A legend entry of text alone."""
    ax.plot([], [], " ", label=text)


def _finish(ax, title, legend_title):
    ax.set_xscale("log")
    ax.set_xlabel("Time (s)")
    ax.set_ylabel("Temperature (\u00b0C)")
    ax.set_title(title, fontsize=11)
    ax.grid(True, which="major", color="#e3e3e3")
    ax.legend(title=legend_title, loc="upper left", bbox_to_anchor=(1.02, 1.0), fontsize=9,
              title_fontsize=9, frameon=False)
    return ax


def ttt(df, ax=None):
    """Draws a DataFrame of Steel.ttt() on `ax` (a new figure if None); returns the axes."""
    attrs = _attrs(df, "ttt", "time_columns")
    ax = _axes(ax)
    celsius = df["temperature_C"].to_numpy(dtype=float)
    low, high = celsius.min(), celsius.max()
    shown = [_plottable(df[column]) for column in attrs["time_columns"]]
    everything = np.concatenate(shown) if shown else np.array([])
    if np.isfinite(everything).any():
        ax.set_xlim(*_decades(np.nanmin(everything), np.nanmax(everything)))
    else:
        ax.set_xlim(0.1, 1e5)
    ax.set_ylim(low, high)

    for i, (column, times) in enumerate(zip(attrs["time_columns"], shown)):
        ax.plot(times, celsius, color=PALETTE[i % len(PALETTE)], lw=2, label=_fraction(column))
    ms = attrs["Ms_C"]
    ms_shown = low <= ms <= high
    if ms_shown:
        ax.axhline(ms, color="black", lw=1.3, ls=MS_DASH, label=f"Ms {_celsius(ms)}")
    else:
        _note(ax, f"Ms {_celsius(ms)} (off the plot)")
    # Bainite at the top of the grid: Bs lies there or higher.
    above = attrs["Bs_status"] == "above_grid"
    bs = high if above else attrs["Bs_C"]
    if bs is not None and low <= bs <= high:
        sign = "\u2265 " if above else ""
        ax.axhline(bs, color="black", lw=1.3, ls=MS_DASH, label=f"Bs {sign}{_celsius(bs)}")
    else:
        _note(ax, "Bs: no bainite on this grid")
    if attrs["nose_C"] is not None:
        nose_C, nose_t = attrs["nose_C"], attrs["nose_t_s"]
        ax.plot([nose_t], [nose_C], "o", ms=8, mfc="white", mec="black", mew=2, clip_on=False,
                zorder=3, label=f"nose {_celsius(nose_C)}, {nose_t:.3g} s")
    if ms_shown or ms > high:
        # Under the curves, last in the legend.
        ax.axhspan(low, min(ms, high), color=SHADE_COLOUR, alpha=0.22, lw=0, zorder=0,
                   label="below Ms")
    return _finish(ax, f"TTT diagram of bainite: {attrs['steel']}",
                   "Fraction of the\nattainable bainite")


def cct(df, ax=None):
    """Draws a DataFrame of Steel.cct() on `ax` (a new figure if None); returns the axes."""
    attrs = _attrs(df, "cct", "reached_columns")
    start = attrs["request"]["start_C"]
    finish = attrs["request"]["finish_C"]
    ax = _axes(ax)
    rows = df.sort_values("cooling_time_s", kind="stable")
    cooling_times = rows["cooling_time_s"].to_numpy(dtype=float)
    shortest = cooling_times[0] / LEAD_DECADES_FACTOR
    ax.set_xlim(*_decades(shortest, cooling_times[-1]))
    ax.set_ylim(finish, start)

    for k, cooling_time in enumerate(cooling_times):
        # The linear cooling from start to finish, on the log time axis.
        times = np.geomspace(shortest, cooling_time, 200)
        ax.plot(times, start - (start - finish) * times / cooling_time, color=COOLING_COLOUR,
                lw=1, label="cooling curves" if k == 0 else None)
        ax.annotate(f"{cooling_time:g} s", (cooling_time, finish), xytext=(2, 4),
                    textcoords="offset points", fontsize=8, color="#555555", rotation=90)
    for i, (time_column, celsius_column) in enumerate(attrs["reached_columns"]):
        colour = PALETTE[i % len(PALETTE)]
        ax.plot(_plottable(rows[time_column]), rows[celsius_column], color=colour, lw=2,
                marker="o", ms=5, label=_fraction(time_column))
    ms = attrs["Ms_C"]
    if finish <= ms <= start:
        ax.axhline(ms, color="black", lw=1.3, ls=MS_DASH, label=f"Ms {_celsius(ms)}")
    else:
        _note(ax, f"Ms {_celsius(ms)} (off the plot)")
    if attrs["critical"] == "none":
        first = _fraction(attrs["reached_columns"][0][0])
        _note(ax, f"no critical cooling time:\nevery cooling reaches {first}")
    else:
        sign = "\u2265 " if attrs["critical"] == "longest" else ""
        critical = attrs["critical_cooling_time_s"]
        ax.axvline(critical, color="black", lw=1.3, ls=CRITICAL_DASH,
                   label=f"critical cooling time {sign}{critical:g} s")
    return _finish(ax, f"CCT diagram of bainite: {attrs['steel']},\ncooled from {start:g} to "
                   f"{finish:g} \u00b0C", "Bainite, fraction\nof the specimen")
