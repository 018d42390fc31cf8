"""The end-quench band of a grade's composition range."""

from . import _core
from ._frames import frame, one_dimensional
from ._steel import ELEMENTS, _number


def _ends(symbol, value):
    """(lean, rich) of one content: a pair (min, max) or one number for both."""
    if isinstance(value, (tuple, list)):
        if len(value) != 2:
            raise ValueError(f"{symbol}: {value!r} is not a pair (min, max)")
        lean, rich = (_number(symbol, v) for v in value)
    else:
        lean = rich = _number(symbol, value)
    return lean, rich


def jominy_band(ranges, *, grain_size, austenitise_C=850.0, distances_mm=None,
                samples=_core.JOMINY_SAMPLES, seed=1, threads=0):
    """The end-quench band of a composition range as a DataFrame, the table of
    `ferrokin jominy --range`: the lean corner (every content at its minimum),
    the rich corner (every content at its maximum) and `samples` steels drawn
    inside the range (each content uniform and independent, from `seed`: the
    same seed, the same steels), each curve's rows with its contents (curve,
    C, Si, Mn, Ni, Mo, Cr, V, then the columns of Steel.jominy); then per
    distance the rows band_lowest and band_highest (HRC and HV over every
    curve).

    ranges: {symbol: (min, max)} or {symbol: value} in wt%, e.g.
    {"C": (0.38, 0.45), "Mn": (0.6, 0.9), "Cr": (0.9, 1.2)}; an element not
    named is 0. grain_size in micrometres; threads 0: one per core.
    """
    unknown = set(ranges) - set(ELEMENTS)
    if unknown:
        raise ValueError(f"ranges: {', '.join(sorted(unknown))} is not one of "
                         f"{', '.join(ELEMENTS)}")
    lean, rich = [], []
    for symbol in ELEMENTS:
        low, high = _ends(symbol, ranges.get(symbol, 0.0))
        lean.append(low)
        rich.append(high)
    distances = [] if distances_mm is None else \
        [float(d) for d in one_dimensional("distances_mm", distances_mm)]
    columns, summary = _core.jominy_band(lean, rich, _number("grain_size", grain_size),
                                         _number("austenitise_C", austenitise_C), distances,
                                         int(samples), int(seed), int(threads))
    return frame(columns, attrs={"summary": summary, "ranges": dict(ranges),
                                 "grain_size": grain_size})
