"""The diagrams drawn as the SVG plots draw them: the same words in the legend
and the notes, the Ms of the steel with its fit, Bs, the nose only where there
is one, no curve through bad times, the critical cooling as a highlighted
cooling and never a vertical line, what each cooling leaves, what the
fractions are of, measured points, and nothing outside the figure."""

import re
import xml.etree.ElementTree as ElementTree

import matplotlib.pyplot as plt
from matplotlib.text import Text
import numpy as np
import pandas as pd
import pytest

import ferrokin
import ferrokin.plot
from support import STEELS, steel_options

# The words the plots share with the SVG plots, kept once in the library.
NOT_MODELLED = ferrokin.plot.WORDS["not_modelled_note"]
ATTAINABLE = ferrokin.plot.WORDS["heading_attainable"]
SPECIMEN = ferrokin.plot.WORDS["heading_specimen"]
FLOOR = ferrokin.plot.WORDS["u_floor_legend"].format(temperature="300.0 \u00b0C")
UNTRUSTED = "This steel's carbon lies beyond the kinetic law's range (about 0.7 wt% C): "
BS_WHY = "Why bainite forms above Bs on cooling: Bs is the isothermal limit"
MEASURED = pd.DataFrame({"temperature_C": [400.0, 350.0, 380.0], "time_s": [45.0, 2e6, 0.0],
                         "label": ["start (dilatometer)", "50 % $x$ <done>", "left out"]})


@pytest.fixture(autouse=True)
def close_figures():
    yield
    plt.close("all")


def words(text):
    return " ".join(text.split())


def legend_texts(ax):
    """The legend's entries, blank lines left out, their wrapping undone."""
    return [words(t.get_text()) for t in ax.get_legend().get_texts() if t.get_text()]


def heading(ax):
    return words(ax.get_legend().get_title().get_text())


def texts(ax, gid):
    return [words(t.get_text()) for t in ax.texts if t.get_gid() == gid]


def artists(ax, gid):
    return [a for a in ax.get_children() if a.get_gid() == gid]


def title(ax):
    return words(ax.get_title(loc="left"))


def diagram(kind, steel_name, options=None):
    return getattr(ferrokin.Steel(**STEELS[steel_name]), kind)(**(options or {}))


MS_2MN = "Ms of the steel 298.4 \u00b0C (fit 413 to 773 K)"


@pytest.mark.parametrize("steel_name, options, entries, shown", [
    ("0.4C-2Mn", {}, [
        ATTAINABLE, MS_2MN, "Bs 462.3 \u00b0C", "below Ms: martensite forms first",
        "No nose between Ms and Bs: the shortest time to 0.01, 32.4 s, lies at 460.0 \u00b0C, "
        "at the top of the bainite range, just below Bs.", FLOOR],
     {"ms-line", "bs-line", "below-ms", "u-floor-line"}),
    ("0.36C-SiMo-nose", {}, [
        ATTAINABLE, "Ms of the steel 350.0 \u00b0C (fit 413 to 773 K)", "Bs 515.0 \u00b0C",
        "below Ms: martensite forms first", "nose 510.0 \u00b0C, 73.1 s"],
     {"ms-line", "bs-line", "below-ms", "nose"}),
    ("0.4C-2Mn", dict(fraction_of="specimen", fractions=[0.01, 0.3, 0.8]), [
        SPECIMEN, MS_2MN, "Bs 462.3 \u00b0C", "below Ms: martensite forms first",
        "nose 440.0 \u00b0C, 76.8 s", FLOOR,
        "A fraction of the specimen above vmax is never reached: its curve stops there."],
     {"ms-line", "bs-line", "below-ms", "nose", "u-floor-line"}),
    # Ms and Bs where the model gives no result for them: no line, the reason.
    ("1.2C-MnNiCr", {}, [
        ATTAINABLE, "Ms of the steel: no result (below_absolute_zero: the Ms fit reaches the "
        "critical driving force only below absolute zero)",
        "no Bs (no bainite from -70 to 1000 \u00b0C)", "No nose: no time to 0.01 above Ms.",
        FLOOR],
     {"u-floor-line"}),
    ("1.8C-no-Bs", {}, [
        ATTAINABLE, "Ms of the steel: no result (below_absolute_zero: the Ms fit reaches the "
        "critical driving force only below absolute zero)",
        "no Bs (no bainite from -70 to 1000 \u00b0C)", "No nose: no time to 0.01 above Ms.",
        FLOOR],
     {"u-floor-line"}),
])
def test_ttt(steel_name, options, entries, shown):
    df = diagram("ttt", steel_name, dict(options, phases="bainite"))
    ax = ferrokin.plot.ttt(df)
    assert ax.get_xscale() == "log"
    assert title(ax) == f"TTT diagram of bainite: {df.attrs['steel']}"
    fractions = [ferrokin._core.shortest_text(f) for f in df.attrs["fractions"]]
    assert [heading(ax), *legend_texts(ax)] == [entries[0], *fractions, *entries[1:]]
    drawn = {"ms-line", "bs-line", "below-ms", "u-floor-line", "nose"}
    assert {gid for gid in drawn if artists(ax, gid)} == shown
    low, high = ax.get_xlim()
    times = df[df.attrs["time_columns"]].to_numpy()
    if np.isfinite(times).any():
        assert low <= np.nanmin(times) and np.nanmax(times) <= high
        assert np.log10(low).is_integer() and np.log10(high).is_integer()
    if "nose" in shown:
        nose, = artists(ax, "nose")
        assert (nose.get_xdata()[0], nose.get_ydata()[0]) == (df.attrs["nose_t_s"],
                                                              df.attrs["nose_C"])
    lines = {gid: artists(ax, gid)[0].get_ydata()[0] for gid in ("ms-line", "bs-line",
                                                                 "u-floor-line") if gid in shown}
    assert lines == {gid: value for gid, value in [("ms-line", df.attrs["Ms_C"]),
                                                   ("bs-line", df.attrs["Bs_C"]),
                                                   ("u-floor-line", 300.0)] if gid in shown}
    if "below-ms" in shown:
        shade, = artists(ax, "below-ms")
        corners = shade.get_xy()[:, 1]
        assert (corners.min(), corners.max()) == (ax.get_ylim()[0], df.attrs["Ms_C"])
    notes = texts(ax, "note")
    assert notes[-1] == NOT_MODELLED
    assert any(note.startswith(UNTRUSTED) for note in notes) == (not df.attrs["kinetics_in_range"])
    dashed = {line.get_linestyle() for line in artists(ax, "curve")}
    assert dashed == ({"-"} if df.attrs["kinetics_in_range"] else {"--"})


def test_bs_at_the_top_of_its_search():
    """No steel the limits admit forms bainite at 1000 C; a diagram that said
    so would be drawn with Bs there or higher, off a plot that ends lower."""
    df = diagram("ttt", "0.4C-2Mn")
    df.attrs.update(Bs_C=None, Bs_status="above_range")
    ax = ferrokin.plot.ttt(df)
    assert "Bs at or above 1000 \u00b0C, off the plot" in legend_texts(ax)
    assert not artists(ax, "bs-line")


@pytest.mark.parametrize("steel_name", ["1C-high-alloy"])
def test_no_ttt_curve_passes_through_a_bad_time(steel_name):
    df = diagram("ttt", steel_name)
    assert df.attrs["times_outside_plot"] > 0
    curves = artists(ferrokin.plot.ttt(df), "curve")
    assert len(curves) == len(df.attrs["time_columns"])
    for curve, column in zip(curves, df.attrs["time_columns"]):
        # A NaN breaks a matplotlib line: where the table has no usable time.
        assert (np.isnan(curve.get_xdata()) == df[column].isna().to_numpy()).all()
        assert (curve.get_ydata() == df["temperature_C"].to_numpy()).all()


@pytest.mark.parametrize("steel_name, options, critical, notes", [
    ("0.4C-2Mn", {}, "critical cooling 100 s (8.3 K/s, t8/5 36.1 s): it and faster coolings "
     "stay below 0.01", [BS_WHY]),
    ("0.4C-2Mn", dict(cooling_times_s=[30.0, 10.0, 100.0]),
     "slowest cooling 100 s (8.3 K/s, t8/5 36.1 s) stays below 0.01: the critical cooling is "
     "this slow or slower", [BS_WHY]),
    ("0.4C-2Mn", dict(cooling_times_s=[10000.0, 3000.0]),
     "No critical cooling: every cooling reaches 0.01.", [BS_WHY]),
    ("0.4C-2Mn", dict(search="exact"),
     "Critical cooling unresolved: the cooling in 10 s cannot tell 0.01.", [
         "5 of 24 fractions of the coolings are unresolved: the numerics' share of the result "
         "is too large to tell whether they are reached, and they are not drawn.",
         "Exact searches: the same steps taken in no time give 0.0129 of bainite, the "
         "resolution of these coolings; a fraction must be exceeded by more than that to count "
         "as reached.", BS_WHY]),
    ("1.2C-MnNiCr", {}, "Critical cooling unresolved: the cooling in 10 s cannot tell 0.01.",
     [UNTRUSTED]),
    ("0.4C-NiCrMo", dict(fraction_of="attainable"),
     "critical cooling 100 s (8.3 K/s, t8/5 36.1 s): it and faster coolings stay below 0.01",
     [BS_WHY]),
])
def test_cct(steel_name, options, critical, notes):
    df = diagram("cct", steel_name, dict(options, phases="bainite"))
    _, ax = plt.subplots()
    assert ferrokin.plot.cct(df, ax=ax) is ax
    assert ax.get_xscale() == "log"
    assert title(ax) == (f"CCT diagram of bainite: {df.attrs['steel']}, cooled from 850 to "
                         "20 \u00b0C")
    entries = legend_texts(ax)
    assert heading(ax) == (ATTAINABLE if df.attrs["fraction_of"] == "attainable" else SPECIMEN)
    assert entries[:4] == ["0.01", "0.1", "0.5", "where a cooling reaches it"]
    assert entries[4].startswith("cooling curves, ending with what they leave")
    assert entries[5] == critical
    found = texts(ax, "note")
    assert len(found) == len(notes) + 1 and found[-1] == NOT_MODELLED
    assert all(note.startswith(start) for note, start in zip(found, notes))

    # Every cooling drawn once, the critical one (bracketed or longest) in
    # heavy black over the others; each ends at the finish temperature at its
    # cooling time; no line is vertical.
    cooling = artists(ax, "cooling")
    highlighted = artists(ax, "critical-cooling")
    assert len(cooling) + len(highlighted) == len(df)
    assert len(highlighted) == (df.attrs["critical"] in ("bracketed", "longest"))
    ends = sorted((line.get_xdata()[-1], line.get_ydata()[-1]) for line in cooling + highlighted)
    assert ends == [(t, 20.0) for t in sorted(df["cooling_time_s"])]
    for line in highlighted:
        assert line.get_xdata()[-1] == df.attrs["critical_cooling_time_s"]
        assert (line.get_color(), line.get_linewidth()) == ("#000000", 2.4)
    for line in ax.get_lines():
        x = np.asarray(line.get_xdata(), dtype=float)
        assert not (len(x) > 1 and (x == x[0]).all()), "a vertical line"


def test_cct_draws_only_what_is_told_and_what_each_cooling_leaves():
    df = diagram("cct", "0.4C-2Mn", dict(search="exact", phases="bainite"))
    ax = ferrokin.plot.cct(df)
    reached = artists(ax, "reached")
    assert len(reached) == len(df.attrs["fractions"])
    for f, line in enumerate(reached):
        drawn = np.isfinite(np.asarray(line.get_xdata(), dtype=float)).sum()
        assert drawn == sum(row[f] == "reached" for row in df.attrs["reaching"])
    assert texts(ax, "end") == [
        "10 s: B 1.3 %, M 72-94 %", "30 s: B 1.3 %, M 72-94 %", "100 s: B 1.3 %, M 72-94 %",
        "300 s: B 2.0 %, M 71-93 %", "1000 s: B 11 %, M 62-83 %", "3000 s: B 74 %, RA 26 %",
        "10000 s: B 74 %, RA 26 %", "30000 s: B 74 %, RA 26 %"]
    # Beyond the kinetic law's range nothing is told: no fraction, no B.
    ax = ferrokin.plot.cct(diagram("cct", "1.2C-MnNiCr", dict(phases="bainite")))
    assert all(np.isnan(np.asarray(line.get_xdata(), dtype=float)).all()
               for line in artists(ax, "reached"))
    assert texts(ax, "end")[0] == "10 s"


def svg_text(program, kind, steel_name, options, tmp_path, measured=None):
    """All the words of the program's SVG plot, one line."""
    svg = tmp_path / f"{kind}.svg"
    arguments = [kind, *steel_options(ferrokin.Steel(**STEELS[steel_name])), *options]
    if measured is not None:
        points = tmp_path / "measured.csv"
        measured.to_csv(points, index=False)
        arguments += ["--measured", points]
    program.run(*arguments, "--svg", svg)
    root = ElementTree.parse(svg).getroot()
    lines = ["".join(e.itertext()) for e in root.iter() if e.tag.endswith("}text")]
    return words(" ".join(lines))


@pytest.mark.parametrize("kind, steel_name, options, frame_options", [
    ("ttt", "0.4C-2Mn", [], {}),
    ("ttt", "0.36C-SiMo-nose", ["--fraction-of", "specimen"], dict(fraction_of="specimen")),
    ("ttt", "1.2C-MnNiCr", [], {}),
    ("ttt", "1.8C-no-Bs", [], {}),
    ("cct", "0.4C-NiCrMo", [], {}),
    ("cct", "0.4C-2Mn", ["--search", "exact", "--max-step-K", "5"],
     dict(search="exact", max_step_K=5.0)),
    ("cct", "1C-high-alloy", ["--fraction-of", "attainable"], dict(fraction_of="attainable")),
])
def test_the_words_are_the_svg_plots(program, tmp_path, kind, steel_name, options,
                                     frame_options):
    """Every text of the plot, wrapping undone, stands in the program's SVG of
    the same diagram, the legend's entries in the same order."""
    # The program refuses a file with a point it cannot draw.
    drawable = MEASURED.iloc[:2]
    expected = svg_text(program, kind, steel_name, options, tmp_path, drawable)
    ax = getattr(ferrokin.plot, kind)(diagram(kind, steel_name, frame_options),
                                      measured=drawable)
    assert title(ax) in expected
    at = 0
    for entry in [heading(ax), *legend_texts(ax)]:
        found = expected.find(entry, at)
        assert found >= 0, entry
        at = found + len(entry)
    for gid in ("note", "end", "line-label", "measured-label"):
        for text in texts(ax, gid):
            assert text in expected, text


@pytest.mark.parametrize("draw, kind", [(ferrokin.plot.ttt, "ttt"), (ferrokin.plot.cct, "cct")])
def test_measured_points(draw, kind):
    df = diagram(kind, "0.4C-NiCrMo")
    as_rows = [tuple(row) for row in MEASURED.itertuples(index=False)]
    for measured in (MEASURED, as_rows, [dict(row._asdict()) for row in
                                         MEASURED.itertuples(index=False)]):
        ax = draw(df, measured=measured)
        points, = artists(ax, "measured")
        # The point at time 0 cannot be shown on the log axis: left out, noted.
        assert list(points.get_xdata()) == [45.0, 2e6]
        assert list(points.get_ydata()) == [400.0, 350.0]
        assert [t.get_text() for t in ax.texts if t.get_gid() == "measured-label"] == [
            "start (dilatometer)", "50 % $x$ <done>"]
        assert "measured (3 points)" in legend_texts(ax)
        assert texts(ax, "note")[0] == ("1 measured point not drawn: a time must be finite and "
                                        "above 0 s for the log time axis.")
        assert ax.get_xlim()[1] >= 2e6
    ax = draw(df, measured=[(900.0, 1e-4)])
    low, high = ax.get_xlim()
    assert low <= 1e-4 and ax.get_ylim()[1] >= 900.0
    assert "measured (1 point)" in legend_texts(ax)
    assert not artists(draw(df), "measured")


@pytest.mark.parametrize("measured, error, message", [
    (MEASURED.drop(columns="time_s"), ValueError,
     "measured: no column 'time_s' (the columns are temperature_C, time_s and optionally label)"),
    ([(400.0, "soon")], ValueError, "measured: row 0: time_s 'soon' is not a number"),
    ([(400.0, 10.0), (300.0,)], ValueError,
     "measured: row 1: (300.0,) is not a point (temperature_C, time_s[, label])"),
    ("points.csv", TypeError, "measured: a DataFrame or a sequence of (temperature_C, time_s, "
                              "label) points, not str"),
])
def test_measured_points_refused(measured, error, message):
    with pytest.raises(error, match=f"^{re.escape(message)}$"):
        ferrokin.plot.ttt(diagram("ttt", "0.4C-2Mn"), measured=measured)


@pytest.mark.parametrize("kind, steel_name, options", [
    ("ttt", "0.4C-NiCrMo", {}),
    ("ttt", "1.2C-MnNiCr", dict(fraction_of="specimen")),
    ("cct", "0.4C-NiCrMo", {}),
    ("cct", "0.4C-2Mn", dict(search="exact")),
])
def test_everything_lies_inside_the_figure(kind, steel_name, options):
    """At the example's 980 x 620 pixels, with the most notes a diagram has."""
    ax = getattr(ferrokin.plot, kind)(diagram(kind, steel_name, options), measured=MEASURED)
    figure = ax.figure
    assert tuple(np.round(figure.get_size_inches() * 100)) == (980.0, 620.0)
    figure.canvas.draw()
    renderer = figure.canvas.get_renderer()
    box = figure.bbox
    # The title, the notes, the labels and tags, the legend, the axis labels.
    shown = [a for a in ax.get_children() if isinstance(a, Text) and a.get_text()]
    shown += [ax.get_legend(), ax.xaxis.label, ax.yaxis.label]
    assert len(shown) > len(ax.texts) + 3
    for artist in shown:
        extent = artist.get_window_extent(renderer)
        assert (extent.x0 >= box.x0 - 0.5 and extent.x1 <= box.x1 + 0.5
                and extent.y0 >= box.y0 - 0.5 and extent.y1 <= box.y1 + 0.5), artist
    # The notes stand under the axes and its labels, one under the other.
    notes = [t.get_window_extent(renderer) for t in ax.texts if t.get_gid() == "note"]
    assert notes[0].y1 < ax.xaxis.label.get_window_extent(renderer).y0
    assert all(upper.y0 > lower.y1 for upper, lower in zip(notes, notes[1:]))


@pytest.mark.parametrize("draw", [ferrokin.plot.ttt, ferrokin.plot.cct])
def test_a_frame_without_the_diagrams_attrs_is_refused(draw):
    steel = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
    with pytest.raises(ValueError, match="draws a DataFrame of Steel"):
        draw(steel.thermo([400.0, 500.0]))


def test_a_cct_frame_with_rows_left_out_is_refused():
    df = diagram("cct", "0.4C-2Mn")
    with pytest.raises(ValueError, match="^ferrokin.plot.cct draws the whole DataFrame of "
                                         r"Steel.cct\(\): this one has 3 of its 8 rows$"):
        ferrokin.plot.cct(df.iloc[:3])


@pytest.mark.parametrize("kind", ["ttt", "cct"])
def test_every_product_is_drawn(kind):
    """With every product: the ferrite and pearlite (and on a cooling the
    bainite and martensite) lines, the Ae3 and Ae1, the note of what is not
    modelled, and each cooling's end with its products and hardness."""
    df = diagram(kind, "0.4C-NiCrMo")
    ax = getattr(ferrokin.plot, kind)(df)
    assert title(ax).startswith(f"{kind.upper()} diagram: ")
    curves = ({"ferrite-curve", "pearlite-curve"} if kind == "ttt" else
              {"ferrite-start", "pearlite-start", "bainite-start", "martensite-start"})
    assert all(artists(ax, gid) for gid in curves)
    assert texts(ax, "note")[-1] == ferrokin.plot.PRODUCTS_NOTE
    if kind == "cct":
        ends = texts(ax, "end")
        assert len(ends) == len(df)
        assert all(" HV" in end and "F " in end and "M " in end for end in ends)
        assert any(text.startswith("Critical cooling, below 1 % ferrite")
                   for text in legend_texts(ax))


def test_labels_keep_off_each_other_and_the_frame():
    """As in the SVG: an end label that would reach the frame goes left of its
    cooling's end, a line's label crossed by end labels goes to the plot's
    other end, and the legend tells Ms (dashed) from Bs (dotted)."""
    steel = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
    ax = ferrokin.plot.cct(steel.cct(cooling_times_s=[10, 100, 1000, 10000], phases="bainite"))
    ax.figure.draw_without_rendering()
    frame = ax.get_window_extent()
    ends = [t.get_window_extent() for t in ax.texts if t.get_gid() == "end"]
    assert len(ends) == 4 and all(frame.x0 <= e.x0 and e.x1 <= frame.x1 for e in ends)
    labels = [t for t in ax.texts if t.get_gid() == "line-label"]
    assert len(labels) == 2
    for label in labels:
        assert not any(label.get_window_extent().overlaps(e) for e in ends), label.get_text()
    assert [t.get_horizontalalignment() for t in labels if "Ms" in t.get_text()] == ["left"]
    for ax in (ferrokin.plot.ttt(steel.ttt()), ferrokin.plot.cct(steel.cct())):
        # (get_linestyle names every dash pattern "--": the pattern itself)
        styles = {gid: artists(ax, gid)[0]._unscaled_dash_pattern for gid in ("ms-line", "bs-line")}
        assert styles["ms-line"] != styles["bs-line"]


def test_cct_shades_each_products_region_between_its_start_and_finish():
    df = ferrokin.Steel(C=0.4, Mn=0.8, grain_size=30).cct()
    ax = ferrokin.plot.cct(df)
    (region,) = artists(ax, "pearlite-region")
    both = df[df["pearlite_start_s"].notna() & df["pearlite_finish_s"].notna()]
    corners = region.get_xy()
    # Down the start line over the coolings and back up the finish line.
    np.testing.assert_allclose(corners[:len(both), 0], both["pearlite_start_s"])
    np.testing.assert_allclose(corners[len(both):2 * len(both), 1],
                               both["pearlite_finish_C"].to_numpy()[::-1])
    assert len(artists(ax, "pearlite-finish")) == 1
    # The end labels lie over the lines, on a white ground.
    assert all(t.get_zorder() > 4 and t.get_bbox_patch() is not None
               for t in ax.texts if t.get_gid() == "end")
