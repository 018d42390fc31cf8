#!/usr/bin/python3
"""How far ferrokin's end-quench curves lie from the hardenability bands of
seven EN grades.

Runs the end-quench model (ferrokin.jominy_band) on the composition range of
each band in validation/data/jominy: the lean corner (every content at its
minimum) against the band's lower limit, the rich corner (every content at its
maximum) against its upper limit, at the band's own distances, and writes to
validation/results:

  jominy_rows.csv       every point: the band, the distance, the limit, the
                        corner's HRC and HV, the error and how it was compared
  jominy_bands.csv      per band: the points compared, MAE, mean error, the
                        share inside the band, the points left out
  jominy_distances.csv  MAE and mean error at each distance, over the bands

and the marked blocks of docs/validation.md.

    PYTHONPATH=build/python /usr/bin/python3 validation/jominy.py
    PYTHONPATH=build/python /usr/bin/python3 validation/jominy.py --check

--check computes everything again and names every number of the committed
CSV files and blocks that differs (as round-trip text); status 1 if any.
Nothing is fitted to the bands: every value of the model is set in
docs/heat-flow.md and docs/hardenability.md without them.
"""

import argparse
import csv
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "validation" / "data" / "jominy"
RESULTS = ROOT / "validation" / "results"
DOCUMENT = ROOT / "docs" / "validation.md"

try:
    import ferrokin
    # The committed results are compared and replaced as validate.py does it.
    from validate import Fault as BlockFault, compare_csv, csv_text, with_blocks, write_file
except ImportError as error:
    sys.exit(f"jominy.py: {error}; run it with Debian's /usr/bin/python3 and the built "
             "module on the path: PYTHONPATH=<build>/python")

ELEMENTS = ("C", "Si", "Mn", "Ni", "Mo", "Cr", "V")
# ASTM 7 (28.3 um by E112's rule) for every grade: none of the sources gives
# its grain size.
GRAIN_SIZE = 28.3
# The austenitising temperature of each grade's end-quench test (C), as EN ISO
# 683-2 (quenched and tempered steels) and EN ISO 683-3 / EN 10084 (case-
# hardening steels) give it; recalled from those standards, not checked
# against their printed text here.
AUSTENITISE_C = {
    "25CrMo4": 860.0,
    "34CrNiMo6": 850.0,
    "42CrMo4": 850.0,
    "50CrMo4": 850.0,
    "18CrNiMo7-6": 860.0,
    "20MnCrS5": 870.0,
    "20NiCrMo2-2": 920.0,
}
# The HRC scale of the conversion table starts here; below it a limit is not
# a hardness the scale defines.
LOWEST_HRC = 20.0
# The distances of the bands in mm; one band (152C) is on the grid of
# sixteenths of an inch and is left out of the table by distance.
MM_DISTANCES = (1.5, 3.0, 5.0, 7.0, 9.0, 11.0, 13.0, 15.0, 20.0, 25.0, 30.0, 35.0, 40.0, 45.0,
                50.0)
# The open study's mean absolute error on the same bands (and five heats),
# fixed heat-transfer coefficient: context only, not a like-for-like figure.
OPEN_STUDY_MAE = 4.6


class Fault(Exception):
    """A fault of the data or of the committed results: the message says where."""


def read_csv(name):
    with open(DATA / name, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def conversion():
    """(HRC, HV) rows of the conversion table, HV rising."""
    rows = [(float(r["HRC"]), float(r["HV"])) for r in read_csv("hardness_conversion.csv")]
    return sorted(rows, key=lambda r: r[1])


def hv_of_hrc(hrc, table):
    """HV of an HRC by the table, linear between its rows."""
    for (h0, v0), (h1, v1) in zip(table, table[1:]):
        if h0 <= hrc <= h1:
            return v0 + (v1 - v0) * (hrc - h0) / (h1 - h0)
    raise Fault(f"{hrc} HRC lies outside the conversion table")


def content_ranges(composition):
    """{symbol: (lean, rich)}; an empty minimum is 0 (the grade sets none), an
    empty maximum with it 0 too (the element not given); Cu and P are not in
    the model and are left out."""
    ranges = {}
    for symbol in ELEMENTS:
        low, high = composition[f"{symbol}_min"], composition[f"{symbol}_max"]
        lean = float(low) if low else 0.0
        rich = float(high) if high else lean
        if rich > 0.0:
            ranges[symbol] = (lean, rich)
    return ranges


def bands():
    """[(key, composition, points)] in the order of bands.csv."""
    compositions = {(r["grade"], r["variant"]): r for r in read_csv("band_compositions.csv")}
    order, points = [], {}
    for r in read_csv("bands.csv"):
        key = (r["grade"], r["variant"], r["issuer"])
        if key not in points:
            order.append(key)
            points[key] = []
        points[key].append(r)
    return [(key, compositions[key[:2]], points[key]) for key in order]


def compute():
    """Every point of every band, compared."""
    table = conversion()
    rows = []
    for (grade, variant, issuer), composition, points in bands():
        distances = [float(p["J_mm"]) for p in points]
        df = ferrokin.jominy_band(content_ranges(composition), grain_size=GRAIN_SIZE,
                                  austenitise_C=AUSTENITISE_C[grade], samples=0,
                                  distances_mm=distances, threads=0)
        for p in points:
            d = float(p["J_mm"])
            for corner, limit_column in (("lean", "HRC_min"), ("rich", "HRC_max")):
                at = df[(df["curve"] == corner) & (df["distance_mm"] == d)].iloc[0]
                measured = float(p[limit_column])
                hrc, hv = float(at["HRC"]), float(at["HV"])
                row = {"grade": grade, "variant": variant, "issuer": issuer, "J_mm": d,
                       "corner": corner, "limit": limit_column, "limit_HRC": measured,
                       "HRC": hrc, "HV": hv, "error_HRC": math.nan, "error_HV": math.nan,
                       "inside": int(float(p["HRC_min"]) <= hrc <= float(p["HRC_max"])
                                     if not math.isnan(hrc) else 0)}
                if measured < LOWEST_HRC:
                    row["compared"] = "limit_below_scale"
                elif math.isnan(hrc):
                    # The corner lies below the scale: compared in HV, the
                    # limit converted by the table.
                    row["compared"] = "in_HV"
                    row["error_HV"] = hv - hv_of_hrc(measured, table)
                else:
                    row["compared"] = "in_HRC"
                    row["error_HRC"] = hrc - measured
                rows.append(row)
    return rows


ROW_COLUMNS = ["grade", "variant", "issuer", "J_mm", "corner", "limit", "limit_HRC", "HRC", "HV",
               "error_HRC", "error_HV", "inside", "compared"]
BAND_COLUMNS = ["grade", "variant", "issuer", "austenitise_C", "points", "compared_HRC",
                "MAE_HRC", "mean_error_HRC", "largest_error_HRC", "inside_share",
                "compared_HV", "MAE_HV", "limit_below_scale"]
DISTANCE_COLUMNS = ["J_mm", "compared_HRC", "MAE_HRC", "mean_error_HRC"]


def mean(values):
    return sum(values) / len(values) if values else math.nan


def summarise(rows):
    """(per band, per distance, overall) summaries."""
    per_band = []
    keys = []
    for r in rows:
        key = (r["grade"], r["variant"], r["issuer"])
        if key not in keys:
            keys.append(key)
    for key in keys:
        mine = [r for r in rows if (r["grade"], r["variant"], r["issuer"]) == key]
        hrc = [r["error_HRC"] for r in mine if r["compared"] == "in_HRC"]
        hv = [r["error_HV"] for r in mine if r["compared"] == "in_HV"]
        largest = max(hrc, key=abs) if hrc else math.nan
        per_band.append({
            "grade": key[0], "variant": key[1], "issuer": key[2],
            "austenitise_C": AUSTENITISE_C[key[0]], "points": len(mine),
            "compared_HRC": len(hrc), "MAE_HRC": mean([abs(e) for e in hrc]),
            "mean_error_HRC": mean(hrc), "largest_error_HRC": largest,
            "inside_share": mean([r["inside"] for r in mine]),
            "compared_HV": len(hv), "MAE_HV": mean([abs(e) for e in hv]),
            "limit_below_scale": sum(r["compared"] == "limit_below_scale" for r in mine)})
    per_distance = []
    for d in MM_DISTANCES:
        hrc = [r["error_HRC"] for r in rows if r["J_mm"] == d and r["compared"] == "in_HRC"]
        per_distance.append({"J_mm": d, "compared_HRC": len(hrc),
                             "MAE_HRC": mean([abs(e) for e in hrc]), "mean_error_HRC": mean(hrc)})
    hrc = [r["error_HRC"] for r in rows if r["compared"] == "in_HRC"]
    hv = [r["error_HV"] for r in rows if r["compared"] == "in_HV"]
    overall = {"points": len(rows), "compared_HRC": len(hrc),
               "MAE_HRC": mean([abs(e) for e in hrc]), "mean_error_HRC": mean(hrc),
               "band_MAE_HRC": mean([b["MAE_HRC"] for b in per_band]),
               "inside_share": mean([r["inside"] for r in rows]),
               "compared_HV": len(hv), "MAE_HV": mean([abs(e) for e in hv]),
               "limit_below_scale": sum(r["compared"] == "limit_below_scale" for r in rows)}
    return per_band, per_distance, overall


def fixed(value, decimals=1):
    return "" if math.isnan(value) else f"{value:.{decimals}f}"


def headline(overall, per_band):
    worst = sorted(per_band, key=lambda b: -b["MAE_HRC"])[:3]
    names = ", ".join(f"{b['grade']} {b['variant']} ({fixed(b['MAE_HRC'])} HRC)" for b in worst)
    return (
        f"Against the 14 hardenability bands of 7 EN grades, the end-quench curves of the band's "
        f"corners (the lean corner against the lower limit, the rich corner against the upper) "
        f"have a mean absolute error of {fixed(overall['MAE_HRC'])} HRC over "
        f"{overall['compared_HRC']} points compared in HRC (on average "
        f"{fixed(abs(overall['mean_error_HRC']))} HRC too "
        f"{'hard' if overall['mean_error_HRC'] > 0 else 'soft'}; the mean of the bands' MAEs "
        f"{fixed(overall['band_MAE_HRC'])} HRC), with nothing fitted to the bands; "
        f"{fixed(100 * overall['inside_share'], 0)} % of the corners' points lie inside their "
        f"band. The worst: {names}. The goal was at most 3.5 HRC; an open study of the "
        f"same bands with a physics chain reports {OPEN_STUDY_MAE:g} HRC (with five measured "
        f"heats, and other comparisons: context, not a like-for-like figure).\n")


def band_markdown(per_band):
    text = ("| grade | variant | issuer | austenitised (C) | compared | MAE (HRC) | mean error "
            "(HRC) | largest (HRC) | inside the band | in HV: n, MAE (HV) | limits below "
            "20 HRC |\n|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n")
    for b in per_band:
        in_hv = f"{b['compared_HV']}, {fixed(b['MAE_HV'], 0)}" if b["compared_HV"] else "0"
        text += (f"| {b['grade']} | {b['variant']} | {b['issuer']} | {b['austenitise_C']:g} | "
                 f"{b['compared_HRC']} | {fixed(b['MAE_HRC'])} | {fixed(b['mean_error_HRC'])} | "
                 f"{fixed(b['largest_error_HRC'])} | {fixed(100 * b['inside_share'], 0)} % | "
                 f"{in_hv} | {b['limit_below_scale']} |\n")
    return text


def distance_markdown(per_distance, overall):
    text = ("| distance (mm) | compared | MAE (HRC) | mean error (HRC) |\n|---:|---:|---:|---:|\n")
    for d in per_distance:
        text += (f"| {d['J_mm']:g} | {d['compared_HRC']} | {fixed(d['MAE_HRC'])} | "
                 f"{fixed(d['mean_error_HRC'])} |\n")
    text += (f"| every band, 152C's distances too | {overall['compared_HRC']} | "
             f"{fixed(overall['MAE_HRC'])} | {fixed(overall['mean_error_HRC'])} |\n")
    return text


def counts_markdown(overall):
    return (f"Of the {overall['points']} points (two limits at each distance of each band), "
            f"{overall['compared_HRC']} are compared in HRC; {overall['compared_HV']} where the "
            f"corner lies below 20 HRC are compared in HV (the limit converted by the table; "
            f"MAE {fixed(overall['MAE_HV'], 0)} HV) and left out of the HRC figures; "
            f"{overall['limit_below_scale']} limits below 20 HRC, which the scale does not "
            f"define, are left out.\n")


def blocks(per_band, per_distance, overall):
    return {"jominy-headline": headline(overall, per_band),
            "jominy-bands": band_markdown(per_band),
            "jominy-distances": distance_markdown(per_distance, overall),
            "jominy-counts": counts_markdown(overall)}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed results instead of writing them")
    args = parser.parse_args(argv)
    rows = compute()
    per_band, per_distance, overall = summarise(rows)
    files = {RESULTS / "jominy_rows.csv": csv_text(ROW_COLUMNS, rows),
             RESULTS / "jominy_bands.csv": csv_text(BAND_COLUMNS, per_band),
             RESULTS / "jominy_distances.csv": csv_text(DISTANCE_COLUMNS, per_distance)}
    contents = blocks(per_band, per_distance, overall)
    document = DOCUMENT.read_text(encoding="utf-8")
    updated, found = with_blocks(DOCUMENT.name, document, contents, writer="jominy.py")
    if args.check:
        faults = []
        for path, text in files.items():
            name = path.relative_to(ROOT)
            if not path.exists():
                faults.append(f"{name}: not committed")
                continue
            faults += compare_csv(name, path.read_text(encoding="utf-8"), text)
        for name, content in contents.items():
            if name not in found:
                faults.append(f"{DOCUMENT.relative_to(ROOT)}: no block '{name}'")
            elif found[name] != content:
                faults.append(f"{DOCUMENT.relative_to(ROOT)}: block '{name}' changed; now:\n"
                              f"{content}")
        if faults:
            print("\n".join(faults), file=sys.stderr)
            return 1
        print(f"jominy.py: every number as committed (MAE {fixed(overall['MAE_HRC'])} HRC)")
        return 0
    for path, text in files.items():
        write_file(path, text)
    missing = [name for name in contents if name not in found]
    if missing:
        raise Fault(f"{DOCUMENT.name} has no block {', '.join(missing)}")
    write_file(DOCUMENT, updated)
    print(headline(overall, per_band), end="")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (Fault, BlockFault) as fault:
        sys.exit(f"jominy.py: {fault}")
