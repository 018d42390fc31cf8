"""Where the kinetic law's nucleation condition admits bainite.

Bs (Steel.ttt's attrs, the batch's Bs_C) is the start by the isothermal tests,
the T0' test with 400 J/mol stored in the ferrite. The kinetic law also has a
nucleation term GN: bainite nucleates where the driving force dg_max lies below
it (and GN below 0). The lower of the two starts is where both hold.
"""

import numpy as np

from . import _core
from ._frames import reals
from ._steel import Steel


def nucleation_term(temperature_K):
    """GN (J/mol) at temperature_K (K), as the kinetic law forms it."""
    temperatures = reals("temperature_K", temperature_K)
    terms = _core.nucleation_term(temperatures.reshape(-1)).reshape(temperatures.shape)
    return float(terms) if terms.ndim == 0 else terms


def nucleation_start(steel):
    """(C or None, status): the highest temperature where dg_max lies below GN,
    searched as Bs is (from 1000 C down by 10 K, refined to 0.1 K); the status
    is named as Bs_status is: refined, above_range, none, or where the search
    met a driving force that is no result the reason (e.g. not_a_number)."""
    if not isinstance(steel, Steel):
        raise TypeError(f"steel: {steel!r} is not a ferrokin.Steel")
    status, celsius = _core.nucleation_start(steel._core)
    return celsius, status


__all__ = ["nucleation_start", "nucleation_term"]
