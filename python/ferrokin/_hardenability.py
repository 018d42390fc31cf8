"""The end-quench band of a grade's composition range."""

from __future__ import annotations

from typing import Mapping, Optional, Union

import pandas as pd

from . import _core
from ._arguments import Reals
from ._frames import frame, one_dimensional
from ._steel import ELEMENTS, _number

# A content's range: (min, max) in wt%, or one value for both ends.
ContentRange = Union[float, tuple[float, float]]


def _ends(symbol: str, value: object) -> tuple[float, float]:
    """(lean, rich) of one content: a pair (min, max) or one number for both."""
    if isinstance(value, (tuple, list)):
        if len(value) != 2:
            raise ValueError(f"{symbol}: {value!r} is not a pair (min, max)")
        return _number(symbol, value[0]), _number(symbol, value[1])
    both = _number(symbol, value)
    return both, both


def jominy_band(ranges: Mapping[str, ContentRange], *, grain_size: float,
                austenitise_C: float = 850.0, distances_mm: Optional[Reals] = None,
                samples: int = _core.JOMINY_SAMPLES, seed: int = 1,
                threads: int = 0) -> pd.DataFrame:
    """The end-quench band of a composition range: the table of `ferrokin
    jominy --range`.

    The lean corner (every content at its minimum), the rich corner (every
    content at its maximum) and `samples` steels drawn inside the range, each
    content uniform between its ends and independent of the others.

    Parameters
    ----------
    ranges : mapping of str to (float, float) or float
        Each element's range in wt%, e.g. {"C": (0.38, 0.45), "Mo": 0.2}:
        (min, max), or one value for both ends; an element not named is 0.
    grain_size : float
        The austenite grain size, micrometres.
    austenitise_C : float, default 850.0
        The bar's temperature when it leaves the furnace, C.
    distances_mm : sequence of float or None, default None
        The distances from the quenched end, mm; None: the standard's 1.5 to
        50 mm.
    samples : int, default 32
        How many steels are drawn inside the range.
    seed : int, default 1
        The seed of the draw: the same seed, the same steels on every machine.
    threads : int, default 0
        Threads to spread the curves over; 0: one per core.

    Returns
    -------
    pandas.DataFrame
        One row per curve and distance: curve (lean, rich, sample_1, ...), its
        C, Si, Mn, Ni, Mo, Cr, V (wt%), then the columns of Steel.jominy
        (distance_mm, HRC, HV, every product, t8_5_s (s), ...); then per
        distance the rows band_lowest and band_highest (HRC and HV over every
        curve). df.attrs: the summary line, the ranges and the grain size.

    Raises
    ------
    ferrokin.Error
        A range the wrong way round or outside the library's limits.
    TypeError, ValueError
        A range that is no number or pair, or an element the model does not have.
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
