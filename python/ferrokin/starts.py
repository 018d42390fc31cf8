"""Where the kinetic law's nucleation condition admits bainite.

Bs (Steel.ttt's attrs, the batch's Bs_C) is the start by the isothermal tests,
the T0' test with 400 J/mol stored in the ferrite. The kinetic law also has a
nucleation term GN: bainite nucleates where the driving force dg_max lies below
it (and GN below 0). The lower of the two starts is where both hold.
"""

from __future__ import annotations

from typing import Optional, Union

import numpy as np
import numpy.typing as npt

from . import _core
from ._arguments import RealsLike
from ._frames import reals
from ._steel import Steel


def nucleation_term(temperature_K: RealsLike) -> Union[float, npt.NDArray[np.float64]]:
    """The nucleation term GN of the kinetic law, as it forms it.

    Parameters
    ----------
    temperature_K : float or array_like
        The temperature, K, or an array of them.

    Returns
    -------
    float or numpy.ndarray
        GN, J/mol, of temperature_K's shape (a float for a scalar).
    """
    temperatures = reals("temperature_K", temperature_K)
    terms = _core.nucleation_term(temperatures.reshape(-1)).reshape(temperatures.shape)
    return float(terms) if terms.ndim == 0 else terms


def nucleation_start(steel: Steel) -> tuple[Optional[float], str]:
    """Steel.nucleation_start as a function, kept for the scripts written
    before it was a method: ``nucleation_start(steel)`` is
    ``steel.nucleation_start()``.

    Parameters
    ----------
    steel : Steel
        The steel.

    Returns
    -------
    celsius : float or None
        The highest temperature where dg_max lies below GN, C; None unless
        refined.
    status : str
        Named as Bs_status is: refined, above_range, none, or where the
        search met a driving force that is no result the reason (e.g.
        not_a_number).
    """
    if not isinstance(steel, Steel):
        raise TypeError(f"steel: {steel!r} is not a ferrokin.Steel")
    return steel.nucleation_start()


__all__ = ["nucleation_start", "nucleation_term"]
