"""The TTT and CCT diagrams drawn with matplotlib, saying what the SVG plots of
`ferrokin ttt|cct --svg` say (docs/diagrams.md): temperature against a log
time axis, the legend at the right headed by what the fractions are fractions
of, notes under the plot on what the model leaves out and what the numerics
cannot tell.

    >>> ax = ferrokin.plot.ttt(steel.ttt())
    >>> ax.figure.savefig("ttt.png")
    >>> ferrokin.plot.cct(steel.cct(), measured=points)   # temperature_C, time_s, label

On axes of your own (`ax=`) the legend stands to the right of them and the
notes under them: leave room for both, e.g. with layout="constrained".

The artists carry a gid naming what they are, as the SVG's classes do: "curve"
(a fraction's curve), "ms-line", "bs-line", "u-floor-line", "below-ms" (the
shade), "nose", "cooling", "critical-cooling", "reached" (where a cooling
reaches a fraction), "end" (what a cooling leaves), "measured",
"measured-label", "line-label" and "note" (the notes under the plot).
"""

from __future__ import annotations

import math
import re
from typing import Any, Iterable, Mapping, Optional, Sequence, Union

import numpy as np
import pandas as pd
from matplotlib.axes import Axes
from matplotlib.font_manager import FontProperties
from matplotlib.lines import Line2D
from matplotlib.patches import Patch
from matplotlib.textpath import TextToPath
from matplotlib.ticker import MultipleLocator

from . import _core

# The colours of the fractions' curves in the SVG diagrams, in order.
PALETTE = tuple(_core.PLOT_PALETTE)
SHADE_COLOUR = "#9e9e9e"
MEASURED_COLOUR = "#ffd400"
LABEL_COLOUR = "#555555"
NOTE_COLOUR = "#333333"
EMPHASIS_COLOUR = "#8b0000"


# What the plots say and the line of each meaning, as the SVG plots have them
# (the library keeps both once: ferrokin._core.PLOT_WORDS and PLOT_LINES).
WORDS = _core.PLOT_WORDS


def _line_style(meaning: str) -> dict[str, Any]:
    """The matplotlib style of the plots' line of `meaning` ("ms", "bs",
    "u_floor", "cooling", "critical", "ferrite", ...): its colour, width and
    dash as the SVG plots draw it (matplotlib scales a dash by the width)."""
    colour, width, dash = _core.PLOT_LINES[meaning]
    style: dict[str, Any] = {"lw": width}
    if colour:
        style["color"] = colour
    if dash:
        style["ls"] = (0, tuple(float(length) / width for length in dash.split()))
    return style


LINE_STYLE = _line_style("ms")
# Bs dotted, so that the legend tells it from Ms.
BS_STYLE = _line_style("bs")
FLOOR_STYLE = _line_style("u_floor")
UNTRUSTED_DASH = _line_style("untrusted")["ls"]
COOLING_STYLE = _line_style("cooling")
CRITICAL_STYLE = _line_style("critical")
# The names of before, for the scripts that read them.
MS_DASH = LINE_STYLE["ls"]
CCT_BS_DASH = BS_STYLE["ls"]
COOLING_COLOUR = COOLING_STYLE["color"]
CRITICAL_COLOUR = CRITICAL_STYLE["color"]
CRITICAL_WIDTH = CRITICAL_STYLE["lw"]
# Where the end label of a cooling goes from its end, in points.
END_OFFSET = (2, 4)
# The CCT time axis starts two decades below the fastest cooling: the cooling
# curves leave the start temperature there.
LEAD_DECADES_FACTOR = 100.0
# The temperature axis: its tick spacings (C), the finest taken that gives no
# more ticks than this.
TEMPERATURE_TICKS = (1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500)
MOST_TEMPERATURE_TICKS = 12
# The time axis of a TTT diagram without a time to show.
EMPTY_TIMES = (0.1, 1e5)
# Size of the SVG canvas's plot and legend at 100 dpi.
FIGURE_SIZE = (9.8, 6.2)
# Legend entries and notes: their font size and the width an entry's text
# wraps at, in points.
FONT_SIZE = 9.0
LEGEND_WIDTH = 205.0
TITLE_SIZE = 11.0
# The notes begin this far below the bottom of the axes, under the tick
# labels and the axis label, in points; a line takes LINE_SPACING font sizes.
NOTES_BELOW = 40.0
LINE_SPACING = 1.25
NOTE_GAP = 4.0

_TO_PATH = TextToPath()

# Measured points: a DataFrame of temperature_C, time_s and optionally label,
# or a sequence of (temperature_C, time_s[, label]) tuples or of dicts.
Measured = Union[pd.DataFrame, Iterable[Union[Sequence[Any], Mapping[str, Any]]], None]


# ---- Words, as the SVG plots write them

def _celsius(value):
    return f"{_core.fixed_text(value, 1)} \u00b0C"


def _no_result_text(status):
    # The reason's temperatures with degree signs, as the SVG plots write them.
    reason = re.sub(r" C(?=$|[ ),])", " \u00b0C", _core.value_status_text(status))
    return f"({status}: {reason})"


def _ms_text(attrs):
    if attrs["Ms_C"] is None:
        return f"Ms of the steel: no result {_no_result_text(attrs['Ms_status'])}"
    low, high = attrs["Ms_fit_K"]
    return f"Ms of the steel {_celsius(attrs['Ms_C'])} (fit {low} to {high} K)"


def _bs_celsius(attrs):
    """Where the Bs line goes, None without bainite anywhere."""
    if attrs["Bs_status"] == "refined":
        return attrs["Bs_C"]
    if attrs["Bs_status"] == "above_range":
        return attrs["Bs_range_C"][1]
    return None


def _bs_text(attrs):
    low, high = attrs["Bs_range_C"]
    if attrs["Bs_status"] == "refined":
        return f"Bs {_celsius(attrs['Bs_C'])}"
    if attrs["Bs_status"] == "above_range":
        return f"Bs at or above {_core.shortest_text(high)} \u00b0C"
    if attrs["Bs_no_result_at_C"] is not None:
        status = attrs["Bs_status"]
        return (f"Bs: no result (no bainite from {_core.shortest_text(high)} to "
                f"{_celsius(attrs['Bs_no_result_at_C'])}, below it {_no_result_text(status)[1:]}")
    return (f"no Bs (no bainite from {_core.shortest_text(low)} to "
            f"{_core.shortest_text(high)} \u00b0C)")


def _heading(attrs):
    return WORDS["heading_attainable" if attrs["fraction_of"] == "attainable"
                 else "heading_specimen"]


NOT_MODELLED = WORDS["not_modelled_note"]
PRODUCTS_NOTE = WORDS["products_note"]
# The products' colours, as the SVG plots have them.
PRODUCT_STYLES = {name: _line_style(name) for name in ("ferrite", "pearlite", "bainite",
                                                       "martensite")}
AE_STYLE = _line_style("cct_ae")


def _count(n, one, many):
    return f"{n} {one if n == 1 else many}"


# ---- Text laid out to a width

def _text_width(text, size, bold=False):
    prop = FontProperties(size=size, weight="bold" if bold else "normal")
    width, _, _ = _TO_PATH.get_text_width_height_descent(text, prop, ismath=False)
    return width


def _wrap(text, width, size=FONT_SIZE, bold=False):
    """The text broken at its blanks into lines no wider than `width` points
    (a word wider than that keeps a line of its own)."""
    lines = []
    for paragraph in text.split("\n"):
        line = ""
        for word in paragraph.split(" "):
            trial = f"{line} {word}" if line else word
            if line and _text_width(trial, size, bold) > width:
                lines.append(line)
                line = word
            else:
                line = trial
        lines.append(line)
    return "\n".join(lines)


class _Legend:
    """The legend's entries in order: (handle, wrapped text)."""

    def __init__(self):
        self.handles = []
        self.labels = []

    def add(self, handle, text):
        self.handles.append(handle)
        self.labels.append(_wrap(text, LEGEND_WIDTH))

    def line(self, text, **style):
        self.add(Line2D([], [], **style), text)

    def marker(self, text, **style):
        self.add(Line2D([], [], ls="none", **style), text)

    def note(self, text):
        self.add(Line2D([], [], ls="none"), text)

    def gap(self):
        self.note("")


class _Notes:
    """Paragraphs under the plot; emphasised ones in bold dark red."""

    def __init__(self):
        self.notes = []

    def add(self, text, emphasis=False):
        self.notes.append((text, emphasis))

    def draw(self, ax):
        figure_width = ax.figure.get_figwidth() * 72.0
        # From the axes' left edge to the figure's right one, a margin kept.
        width = (1.0 - ax.get_position().x0) * figure_width - 12.0
        below = NOTES_BELOW
        for text, emphasis in self.notes:
            wrapped = _wrap(text, width, FONT_SIZE, emphasis)
            ax.annotate(wrapped, (0.0, 0.0), xycoords="axes fraction", xytext=(0.0, -below),
                        textcoords="offset points", ha="left", va="top", fontsize=FONT_SIZE,
                        fontweight="bold" if emphasis else "normal",
                        color=EMPHASIS_COLOUR if emphasis else NOTE_COLOUR,
                        annotation_clip=False, gid="note")
            below += (wrapped.count("\n") + 1) * FONT_SIZE * LINE_SPACING + NOTE_GAP


# ---- Measured points

def _number(value, row, name):
    try:
        number = float(value)
    except (TypeError, ValueError):
        raise ValueError(f"measured: row {row}: {name} {value!r} is not a number") from None
    return number


def _label(value):
    if value is None or (isinstance(value, float) and math.isnan(value)):
        return ""
    return str(value)


def _measured(measured):
    """The measured points as a DataFrame of temperature_C, time_s (floats)
    and label (str); none for None."""
    columns = ("temperature_C", "time_s", "label")
    if measured is None:
        return pd.DataFrame({"temperature_C": [], "time_s": [], "label": []})
    if isinstance(measured, pd.DataFrame):
        missing = [name for name in columns[:2] if name not in measured.columns]
        if missing:
            raise ValueError(f"measured: no column {', '.join(map(repr, missing))} (the columns "
                             "are temperature_C, time_s and optionally label)")
        labels = measured["label"] if "label" in measured.columns else [""] * len(measured)
        rows = zip(measured["temperature_C"], measured["time_s"], labels)
    elif isinstance(measured, (str, bytes)) or not hasattr(measured, "__iter__"):
        raise TypeError("measured: a DataFrame or a sequence of (temperature_C, time_s, label) "
                        f"points, not {type(measured).__name__}")
    else:
        rows = []
        for i, point in enumerate(measured):
            if isinstance(point, dict):
                point = tuple(point.get(name, "") for name in columns)
            if isinstance(point, (str, bytes)) or len(point) not in (2, 3):
                raise ValueError(f"measured: row {i}: {point!r} is not a point (temperature_C, "
                                 "time_s[, label])")
            rows.append((*point, "") if len(point) == 2 else tuple(point))
    points = [(_number(t, i, "temperature_C"), _number(s, i, "time_s"), _label(label))
              for i, (t, s, label) in enumerate(rows)]
    return pd.DataFrame(points, columns=list(columns)).astype(
        {"temperature_C": float, "time_s": float, "label": object})


def _drawable(points):
    return (np.isfinite(points["time_s"]) & (points["time_s"] > 0)
            & np.isfinite(points["temperature_C"])).to_numpy()


def _widen(extent, points):
    """(shortest, longest, lowest, highest) widened to the drawable points."""
    shown = points[_drawable(points)]
    if shown.empty:
        return extent
    shortest, longest, lowest, highest = extent
    return (min(shortest, shown["time_s"].min()), max(longest, shown["time_s"].max()),
            min(lowest, shown["temperature_C"].min()), max(highest, shown["temperature_C"].max()))


def _draw_measured(ax, points, legend, notes):
    shown = points[_drawable(points)]
    style = {"marker": "D", "ms": 7, "mfc": MEASURED_COLOUR, "mec": "black", "mew": 1.3}
    if not shown.empty:
        ax.plot(shown["time_s"], shown["temperature_C"], ls="none", zorder=4, clip_on=False,
                gid="measured", **style)
    for row in shown.itertuples():
        if row.label:
            ax.annotate(row.label, (row.time_s, row.temperature_C), xytext=(6, 4),
                        textcoords="offset points", fontsize=8, parse_math=False,
                        gid="measured-label")
    if len(points):
        legend.marker(WORDS["measured_legend"].format(points=_count(len(points), "point", "points")),
                      **style)
    left_out = len(points) - len(shown)
    if left_out:
        notes.add(WORDS["measured_left_out_note"].format(
            points=_count(left_out, "measured point", "measured points")))


# ---- Axes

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

    # The constrained layout keeps the legend at the right and the notes
    # underneath inside the figure.
    _, ax = plt.subplots(figsize=FIGURE_SIZE, layout="constrained")
    return ax


def _decades(shortest, longest):
    """Whole decades covering [shortest, longest] (s)."""
    low = math.floor(math.log10(shortest))
    high = max(math.ceil(math.log10(longest)), low + 1)
    return 10.0 ** low, 10.0 ** high


def _limits(ax, extent):
    """The axes set to whole decades of time and to whole temperature ticks
    (the finest of TEMPERATURE_TICKS that gives no more than
    MOST_TEMPERATURE_TICKS) covering the extent; the temperature limits."""
    shortest, longest, lowest, highest = extent
    ax.set_xscale("log")
    ax.set_xlim(*_decades(shortest, longest))
    if not highest > lowest:
        # A single temperature: a band around it.
        lowest, highest = lowest - 10.0, highest + 10.0
    tick = next((tick for tick in TEMPERATURE_TICKS
                 if (highest - lowest) / tick <= MOST_TEMPERATURE_TICKS), TEMPERATURE_TICKS[-1])
    lowest, highest = math.floor(lowest / tick) * tick, math.ceil(highest / tick) * tick
    ax.set_ylim(lowest, highest)
    ax.yaxis.set_major_locator(MultipleLocator(tick))
    return lowest, highest


def _plottable(times):
    times = np.asarray(times, dtype=float)
    return np.where((times > 0) & np.isfinite(times), times, np.nan)


def _line(ax, celsius, label, gid, style, right=True):
    """A horizontal line across the plot, labelled above it at one end."""
    ax.axhline(celsius, gid=gid, **style)
    ax.text(0.99 if right else 0.01, celsius, f" {label} ", transform=ax.get_yaxis_transform(),
            ha="right" if right else "left", va="bottom", fontsize=8, color=LABEL_COLOUR,
            gid="line-label")


def _keep_labels_apart(ax):
    """Once the figure is laid out: an end label that would reach the frame
    goes to the left of its cooling's end, and a line's label lying on an end
    label goes to the plot's other end where none lies there (as the SVG
    places them)."""
    ax.figure.draw_without_rendering()
    frame = ax.get_window_extent()
    ends = [t for t in ax.texts if t.get_gid() == "end"]
    for end in ends:
        if end.get_window_extent().x1 > frame.x1 - 1:
            end.xyann = (-END_OFFSET[0], END_OFFSET[1])
            end.set_horizontalalignment("right")
    boxes = [end.get_window_extent() for end in ends]
    for label in [t for t in ax.texts if t.get_gid() == "line-label"]:
        if not any(label.get_window_extent().overlaps(b) for b in boxes):
            continue
        x, y = label.get_position()
        right = label.get_horizontalalignment() == "right"
        label.set_position((0.01 if right else 0.99, y))
        label.set_horizontalalignment("left" if right else "right")
        if any(label.get_window_extent().overlaps(b) for b in boxes):
            label.set_position((x, y))  # no better at the other end
            label.set_horizontalalignment("right" if right else "left")


def _finish(ax, title, heading, legend, notes, products=False):
    ax.set_xlabel(WORDS["time_axis"])
    ax.set_ylabel(WORDS["temperature_axis"])
    width = (1.0 - ax.get_position().x0) * ax.figure.get_figwidth() * 72.0 - 12.0
    ax.set_title(_wrap(title, width, TITLE_SIZE), fontsize=TITLE_SIZE, loc="left")
    ax.grid(True, which="major", color="#e3e3e3")
    ax.legend(legend.handles, legend.labels, title=_wrap(heading, LEGEND_WIDTH),
              loc="upper left", bbox_to_anchor=(1.02, 1.0), fontsize=FONT_SIZE,
              title_fontsize=FONT_SIZE, frameon=False, alignment="left", handlelength=3.0)
    notes.add(PRODUCTS_NOTE if products else NOT_MODELLED)
    notes.draw(ax)
    return ax


# ---- The TTT diagram

def ttt(df: pd.DataFrame, ax: Optional[Axes] = None, *, measured: Measured = None) -> Axes:
    """Draws a TTT diagram as the SVG plot of `ferrokin ttt --svg` does.

    One curve per fraction through the temperatures where its time is
    positive and finite (dashed beyond the kinetic law's carbon range), the
    Ms of the steel with the shade below it, Bs, the u floor at 300 C, the
    nose where the diagram has one and else where the shortest time lies:
    temperature (C) against a log time axis (s). A frame of phases="all"
    also has its ferrite and pearlite curves (the first fraction full, the
    others dashed) and the Ae3 and Ae1 lines drawn, and the note says what is
    still not modelled.

    Parameters
    ----------
    df : pandas.DataFrame
        A DataFrame of Steel.ttt(), its attrs included.
    ax : matplotlib.axes.Axes or None, default None
        The axes to draw on; None: a new figure.
    measured : DataFrame or sequence of points, default None
        Measured points drawn over the diagram: a DataFrame with the columns
        temperature_C (C), time_s (s) and optionally label, or a sequence of
        (temperature_C, time_s[, label]) tuples or of dicts with those keys.

    Returns
    -------
    matplotlib.axes.Axes
        The axes drawn on: times in s, temperatures in C.

    Raises
    ------
    ValueError
        df without the attrs of Steel.ttt(), or a measured point that is not one.
    """
    attrs = _attrs(df, "ttt", "time_columns")
    points = _measured(measured)
    celsius = df["temperature_C"].to_numpy(dtype=float)
    curves = [_plottable(df[column]) for column in attrs["time_columns"]]
    times = np.concatenate(curves) if curves else np.array([])
    times = times[np.isfinite(times)]
    shortest, longest = (times.min(), times.max()) if times.size else EMPTY_TIMES
    ax = _axes(ax)
    low, high = _limits(ax, _widen((shortest, longest, celsius.min(), celsius.max()), points))
    legend, notes = _Legend(), _Notes()

    ms = attrs["Ms_C"]
    shaded = ms is not None and ms > low
    if shaded:
        ax.axhspan(low, min(ms, high), color=SHADE_COLOUR, alpha=0.22, lw=0, zorder=0,
                   gid="below-ms")
    trusted = attrs["kinetics_in_range"]
    fractions = []
    for i, (fraction, times) in enumerate(zip(attrs["fractions"], curves)):
        colour = PALETTE[i % len(PALETTE)]
        style = {"color": colour, "lw": 2, "ls": "-" if trusted else UNTRUSTED_DASH}
        ax.plot(times, celsius, gid="curve", **style)
        fractions.append((_core.shortest_text(fraction), style))

    ms_shown = ms is not None and low <= ms <= high
    if ms_shown:
        _line(ax, ms, f"Ms of the steel {_celsius(ms)}", "ms-line", LINE_STYLE)
    bs = _bs_celsius(attrs)
    bs_shown = bs is not None and low <= bs <= high
    if bs_shown:
        _line(ax, bs, _bs_text(attrs), "bs-line", BS_STYLE)
    floor = attrs["u_floor_C"]
    floor_inside = attrs["grid"]["from_C"] < floor
    floor_shown = floor_inside and low <= floor <= high
    if floor_shown:
        _line(ax, floor, WORDS["u_floor"], "u-floor-line", FLOOR_STYLE, right=False)
    first = _core.shortest_text(attrs["fractions"][0])
    nose_time = attrs[f"nose_t_{first}_s"]
    nose = attrs["nose_C"] is not None
    nose_style = {"marker": "o", "ms": 8, "mfc": "white", "mec": "black", "mew": 2}
    if nose:
        ax.plot([nose_time], [attrs["nose_C"]], ls="none", clip_on=False, zorder=3,
                gid="nose", **nose_style)
        ax.annotate(WORDS["nose"], (nose_time, attrs["nose_C"]), xytext=(8, 6),
                    textcoords="offset points", fontsize=8, gid="line-label")

    for text, style in fractions:
        legend.line(text, **style)
    legend.gap()
    if ms_shown:
        legend.line(_ms_text(attrs), **LINE_STYLE)
    elif ms is None:
        legend.note(_ms_text(attrs))
    else:
        legend.note(f"{_ms_text(attrs)}, {'below' if ms < low else 'above'} the plot")
    if bs_shown:
        legend.line(_bs_text(attrs), **BS_STYLE)
    else:
        legend.note(_bs_text(attrs) + ("" if bs is None else WORDS["off_plot"]))
    if shaded:
        legend.add(Patch(color=SHADE_COLOUR, alpha=0.22, lw=0), WORDS["below_ms_legend"])
    if nose:
        legend.marker(WORDS["nose_legend"].format(
            temperature=_celsius(attrs["nose_C"]), time=_core.significant_text(nose_time, 3)),
            **nose_style)
    elif attrs["shortest_C"] is not None:
        legend.note(WORDS["no_nose_shortest_note"].format(
            fraction=first, time=_core.significant_text(attrs[f"shortest_t_{first}_s"], 3),
            temperature=_celsius(attrs["shortest_C"]), place=attrs["shortest_place"]))
    else:
        legend.note(WORDS["no_nose_note"].format(fraction=first))
    if floor_shown:
        legend.line(WORDS["u_floor_legend"].format(temperature=_celsius(floor)), **FLOOR_STYLE)
    elif floor_inside:
        legend.note(WORDS["u_floor_grid_note"].format(temperature=_celsius(floor)))
    products = "Ae3_C" in attrs
    if products:
        _ttt_products(ax, df, attrs, legend)
    _draw_measured(ax, points, legend, notes)
    if any("beyond_vmax" in str(status).split(";") for status in df["status"]):
        legend.note(WORDS["beyond_vmax_note"])
    outside = attrs["times_outside_plot"]
    if outside:
        legend.note(WORDS["times_outside_note"].format(times=_count(outside, "time", "times")))
    if not trusted:
        notes.add(WORDS["ttt_untrusted_note"], emphasis=True)
    title = WORDS["ttt_title" if products else "ttt_bainite_title"].format(steel=attrs["steel"])
    return _finish(ax, title, _heading(attrs), legend, notes, products)


def _ttt_products(ax, df, attrs, legend):
    """The ferrite and pearlite curves of each fraction, the Ae3 and Ae1."""
    fractions = attrs["fractions"]
    temperatures = df["temperature_C"].to_numpy(dtype=float)
    legend.gap()
    legend.note(WORDS["ttt_products_heading"])
    for reaction in ("ferrite", "pearlite"):
        style = PRODUCT_STYLES[reaction]
        for i, column in enumerate(attrs[f"{reaction}_time_columns"]):
            ax.plot(_plottable(df[column]), temperatures, color=style["color"],
                    lw=2.0 if i == 0 else 1.2, ls="-" if i == 0 else (0, (5, 3)),
                    gid=f"{reaction}-curve")
        legend.line(WORDS["ttt_product_legend"].format(
            reaction=reaction, first=_core.shortest_text(fractions[0]),
            last=_core.shortest_text(fractions[-1])), **style)
    low, high = ax.get_ylim()
    ae3, ae1 = attrs["Ae3_C"], attrs["Ae1_C"]
    ae3_style, ae1_style = _line_style("ae3"), _line_style("ae1")
    if low <= ae3 <= high:
        _line(ax, ae3, f"Ae3 {_celsius(ae3)}", "ae3-line", ae3_style)
    if low <= ae1 <= high:
        _line(ax, ae1, f"Ae1 {_celsius(ae1)}", "ae1-line", ae1_style)
    legend.line(WORDS["ae3_legend"].format(temperature=_celsius(ae3), form=attrs["ae3_form"]),
                **ae3_style)
    legend.line(WORDS["ae1_legend"].format(temperature=_celsius(ae1)), **ae1_style)


# ---- The CCT diagram

def _percent(share):
    """A share of the specimen in percent: one decimal below 10 %, else whole;
    a trace that one decimal would show as none is "<0.1"."""
    p = 100.0 * share
    if 0.0 < p < 0.05:
        return "<0.1"
    return _core.fixed_text(p, 1 if p < 10.0 else 0)


def _percent_range(name, a, b):
    low, high = _percent(min(a, b)), _percent(max(a, b))
    return f"{name} {low} %" if low == high else f"{name} {low}-{high} %"


def _products_end_text(row):
    """What the cooling leaves with every product: F, P, B, M and the hardness."""
    text = (f"{_core.shortest_text(row['cooling_time_s'])} s: "
            f"F {_percent(row['final_ferrite'])}, P {_percent(row['final_pearlite'])}, "
            f"B {_percent(row['final_bainite'])}, M {_percent(row['final_martensite'])} %")
    if not pd.isna(row["HV"]):
        text += f", {_core.fixed_text(row['HV'], 0)} HV"
        if not pd.isna(row["HRC"]):
            text += f" ({_core.fixed_text(row['HRC'], 1)} HRC)"
    return text


def _critical_product_text(name, attrs):
    words = {"ferrite_1": "below 1 % ferrite", "martensite_50": "50 % martensite",
             "martensite_90": "90 % martensite"}[name]
    time = attrs[f"critical_{name}_time_s"]
    kind = attrs[f"critical_{name}_kind"]
    if kind == "shorter_than_listed":
        told = f"below {_core.shortest_text(time)} s"
    elif kind == "longer_than_listed":
        told = f"up to {_core.shortest_text(time)} s and beyond"
    else:
        told = (f"up to {_core.significant_text(time, 3)} s "
                f"({_core.significant_text(attrs[f'critical_{name}_rate_K_per_s'], 3)} K/s")
        t8_5 = attrs[f"critical_{name}_t8_5_s"]
        if t8_5 is not None:
            told += f", t8/5 {_core.significant_text(t8_5, 3)} s"
        told += ")"
    return WORDS["product_critical_legend"].format(criterion=words, told=told)


def _product_region(ax, rows, product, style):
    """The region where a product forms: from its start to its finish on each
    cooling, filled lightly, broken where a cooling lacks either; and the
    finish line, thin."""
    start_s = _plottable(rows[f"{product}_start_s"])
    start_c = rows[f"{product}_start_C"].to_numpy(dtype=float)
    finish_s = _plottable(rows[f"{product}_finish_s"])
    finish_c = rows[f"{product}_finish_C"].to_numpy(dtype=float)
    both = ~(np.isnan(start_s) | np.isnan(start_c) | np.isnan(finish_s) | np.isnan(finish_c))
    # The fill would widen the axes' limits, which the frame has set already.
    limits = ax.get_xlim(), ax.get_ylim()
    k = 0
    while k < len(both):
        end = k
        while end < len(both) and both[end]:
            end += 1
        # One cooling alone has no area.
        if end - k > 1:
            ax.fill(np.concatenate([start_s[k:end], finish_s[k:end][::-1]]),
                    np.concatenate([start_c[k:end], finish_c[k:end][::-1]]),
                    color=style["color"], alpha=0.12, lw=0, gid=f"{product}-region")
        k = end + 1
    ax.set_xlim(limits[0])
    ax.set_ylim(limits[1])
    ax.plot(finish_s, finish_c, gid=f"{product}-finish", **{**style, "lw": 1.0})


def _cct_products(ax, df, attrs, legend, order):
    """The start and finish lines of each product over the coolings, the
    region between them shaded, the Ae3 and Ae1."""
    legend.gap()
    legend.note(WORDS["cct_products_heading"])
    rows = df.iloc[order]
    for product, style in PRODUCT_STYLES.items():
        _product_region(ax, rows, product, style)
        ax.plot(_plottable(rows[f"{product}_start_s"]),
                rows[f"{product}_start_C"].to_numpy(dtype=float), gid=f"{product}-start",
                **style)
        legend.line(WORDS["product_start_legend"].format(product=product), **style)
    low, high = ax.get_ylim()
    for name in ("Ae3", "Ae1"):
        value = attrs[f"{name}_C"]
        if low <= value <= high:
            _line(ax, value, f"{name} {_celsius(value)}", f"{name.lower()}-line", AE_STYLE,
                  right=False)
    legend.line(WORDS["cct_ae_legend"].format(form=attrs["ae3_form"]), **AE_STYLE)
    legend.note(WORDS["cct_products_end_note"])
    for name in ("ferrite_1", "martensite_50", "martensite_90"):
        legend.note(_critical_product_text(name, attrs))


def _end_text(row):
    """What the cooling leaves at its end: the bainite, and the martensite of
    the two estimates where martensite starts, else the retained austenite."""
    text = f"{_core.shortest_text(row['cooling_time_s'])} s"
    if row["status"] == "kinetics_out_of_range":
        return text  # the note says why there is nothing to tell
    text += f": B {_percent(row['end_fraction'])} %"
    if row["ending"] == "martensite_starts":
        text += ", " + _percent_range("M", row["martensite_iteration"],
                                      row["martensite_exponential"])
    elif row["ending"] == "retained_austenite":
        text += f", RA {_percent(row['retained_austenite'])} %"
    return text


def _rate_text(row):
    """The mean rate and t8/5 of a cooling, e.g. "8.3 K/s, t8/5 36.1 s"."""
    text = f"{_core.significant_text(row['cooling_rate_K_per_s'], 3)} K/s"
    if not pd.isna(row["t8_5_s"]):
        text += f", t8/5 {_core.significant_text(row['t8_5_s'], 3)} s"
    return text


def _critical_text(attrs, row):
    words = WORDS["critical_bracketed_legend" if attrs["critical_kind"] == "bracketed"
                  else "critical_longest_legend"]
    return words.format(time=_core.shortest_text(attrs["critical_time_s"]), rate=_rate_text(row),
                        fraction=_core.shortest_text(attrs["fractions"][0]))


def _bs_note(df, attrs):
    text = WORDS["cct_bs_note"]
    reached = df[[celsius for _, celsius in attrs["reached_columns"]]].to_numpy(dtype=float)
    reached = reached[np.isfinite(reached)]
    if reached.size and reached.max() > attrs["Bs_C"]:
        highest = reached.max()
        text += WORDS["cct_bs_reached_note"].format(
            temperature=_celsius(highest),
            difference=_core.fixed_text(highest - attrs["Bs_C"], 0))
    return text


def cct(df: pd.DataFrame, ax: Optional[Axes] = None, *, measured: Measured = None) -> Axes:
    """Draws a CCT diagram as the SVG plot of `ferrokin cct --svg` does.

    Each cooling in grey, ending with what it leaves (B bainite, M martensite
    as the range of the two estimates, or RA retained austenite, in % of the
    specimen); the critical cooling drawn as its cooling, in heavy black, its
    rate and t8/5 in the legend; per fraction the points where the coolings
    reach it, those the numerics cannot tell left out and counted in a note;
    the Ms of the steel and the TTT diagram's Bs: temperature (C) against a
    log time axis (s). A frame of phases="all" also has each product's start
    line (1 % of the specimen), the Ae3 and Ae1, each cooling's end labelled
    with F, P, B, M (% of the specimen) and its hardness, and the products'
    critical coolings in the legend.

    Parameters
    ----------
    df : pandas.DataFrame
        The whole DataFrame of Steel.cct(), its attrs included.
    ax : matplotlib.axes.Axes or None, default None
        The axes to draw on; None: a new figure.
    measured : DataFrame or sequence of points, default None
        Measured points drawn over the diagram, as ttt takes them:
        temperature_C (C), time_s (s) and optionally label.

    Returns
    -------
    matplotlib.axes.Axes
        The axes drawn on, the cooling times in s along them and the
        temperatures in C up them.

    Raises
    ------
    ValueError
        df without the attrs of Steel.cct() or not all its rows, or a
        measured point that is not one.
    """
    attrs = _attrs(df, "cct", "reached_columns")
    if len(df) != len(attrs["reaching"]):
        raise ValueError(f"ferrokin.plot.cct draws the whole DataFrame of Steel.cct(): this one "
                         f"has {len(df)} of its {len(attrs['reaching'])} rows")
    points = _measured(measured)
    start = attrs["request"]["start_C"]
    finish = attrs["request"]["finish_C"]
    order = np.argsort(df["cooling_time_s"].to_numpy(dtype=float), kind="stable")
    rows = df.iloc[order]
    cooling_times = rows["cooling_time_s"].to_numpy(dtype=float)
    ax = _axes(ax)
    low, high = _limits(ax, _widen((cooling_times[0] / LEAD_DECADES_FACTOR, cooling_times[-1],
                                    finish, start), points))
    legend, notes = _Legend(), _Notes()

    critical = attrs["critical_kind"]
    highlighted = critical in ("bracketed", "longest")
    left, _ = ax.get_xlim()
    for position in order:
        row = df.iloc[position]
        cooling_time = row["cooling_time_s"]
        # The linear cooling from start to finish, curved by the log time axis.
        times = np.geomspace(left, cooling_time, 200)
        temperatures = start - (start - finish) * times / cooling_time
        if highlighted and position == attrs["critical_row"]:
            ax.plot(times, temperatures, zorder=3, gid="critical-cooling", **CRITICAL_STYLE)
        else:
            ax.plot(times, temperatures, gid="cooling", **COOLING_STYLE)
        products = "Ae3_C" in attrs
        label = ax.annotate(_products_end_text(row) if products else _end_text(row),
                            (cooling_time, finish), xytext=END_OFFSET,
                            textcoords="offset points", fontsize=8, color=LABEL_COLOUR,
                            rotation=90, ha="left", va="bottom", gid="end")
        if products:
            # Over the products' lines, on a white ground, as the SVG draws it.
            label.set_zorder(6)
            label.set_bbox(dict(facecolor="white", alpha=0.8, edgecolor="none", pad=0.5))
    fractions = []
    for i, (fraction, (time_column, celsius_column)) in enumerate(
            zip(attrs["fractions"], attrs["reached_columns"])):
        colour = PALETTE[i % len(PALETTE)]
        ax.plot(_plottable(rows[time_column]), rows[celsius_column].to_numpy(dtype=float),
                color=colour, lw=2, marker="o", ms=5, zorder=4, gid="reached")
        fractions.append((_core.shortest_text(fraction), colour))

    ms = attrs["Ms_C"]
    ms_shown = ms is not None and low <= ms <= high
    if ms_shown:
        _line(ax, ms, f"Ms of the steel {_celsius(ms)}", "ms-line", LINE_STYLE)
    bs = _bs_celsius(attrs)
    bs_shown = bs is not None and low <= bs <= high
    if bs_shown:
        _line(ax, bs, WORDS["cct_bs_label"].format(bs=_bs_text(attrs)), "bs-line", BS_STYLE)

    for text, colour in fractions:
        legend.line(text, color=colour, lw=2)
    legend.marker(WORDS["reached_legend"], marker="o", ms=5, color=PALETTE[0])
    legend.gap()
    legend.line(WORDS["cooling_legend"], **COOLING_STYLE)
    first = _core.shortest_text(attrs["fractions"][0])
    if highlighted:
        legend.line(_critical_text(attrs, df.iloc[attrs["critical_row"]]), **CRITICAL_STYLE)
    elif critical == "none":
        legend.note(WORDS["no_critical_note"].format(fraction=first))
    else:
        legend.note(WORDS["critical_unresolved_note"].format(
            time=_core.shortest_text(attrs["critical_time_s"]), fraction=first))
    if ms_shown:
        legend.line(_ms_text(attrs), **LINE_STYLE)
    else:
        legend.note(_ms_text(attrs) + ("" if ms is None else WORDS["off_plot"]))
    if bs_shown:
        legend.line(WORDS["cct_bs_legend"].format(bs=_bs_text(attrs)), **BS_STYLE)
    else:
        legend.note(_bs_text(attrs) + ("" if bs is None else WORDS["off_plot"]))
    products = "Ae3_C" in attrs
    if products:
        _cct_products(ax, df, attrs, legend, order)
    _draw_measured(ax, points, legend, notes)

    if not attrs["kinetics_in_range"]:
        notes.add(WORDS["cct_untrusted_note"], emphasis=True)
    else:
        unresolved = sum(row.count("unresolved") for row in attrs["reaching"])
        if unresolved:
            every = len(df) * len(attrs["fractions"])
            notes.add(WORDS["unresolved_note"].format(unresolved=unresolved, all=every))
    resolution = df["resolution"].iloc[0]
    if not pd.isna(resolution):
        notes.add(WORDS["resolution_note"].format(floor=_core.significant_text(resolution, 3)))
    if attrs["Bs_status"] == "refined":
        notes.add(_bs_note(df, attrs))
    title = WORDS["cct_title" if products else "cct_bainite_title"].format(
        steel=attrs["steel"], start=_core.shortest_text(start), finish=_core.shortest_text(finish))
    ax = _finish(ax, title, _heading(attrs), legend, notes, products)
    _keep_labels_apart(ax)
    return ax
