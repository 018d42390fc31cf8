"""ferrokin: bainite kinetics, T0 limits, Ms and martensite of low-alloy steels.

The library's calls for notebooks and batch runs: values come back as floats,
numpy arrays and pandas DataFrames with the columns (and the bits) of the
`ferrokin` program's CSV files.

    >>> import ferrokin
    >>> steel = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
    >>> steel.ms()
    >>> df = steel.ttt()              # ferrokin.plot.ttt(df) draws it
    >>> history = steel.path([0, 60], [850, 300])
    >>> results = ferrokin.batch(steels_df)
    >>> curve = steel.jominy()         # the end-quench curve, every product and HRC
    >>> band = ferrokin.jominy_band({"C": (0.38, 0.45), "Cr": (0.9, 1.2)}, grain_size=28.3)

Temperatures are in C (converted to K with 273, as the library does), contents
in wt%, grain sizes in micrometres, times in s. A value outside the library's
limits raises ferrokin.Error, a ValueError with the library's message.
ferrokin.dask runs batches on a Dask cluster; ferrokin.plot draws the diagrams.

What belongs to a steel is a method of ferrokin.Steel; ferrokin.path and
ferrokin.starts.nucleation_start are kept as functions for the scripts written
before Steel.path and Steel.nucleation_start were methods. Every call names
its parameters, annotated (the package is typed: py.typed, and a stub for the
extension module _core).
"""

import importlib
import types

from . import _core
from ._batch import BatchWarning, batch
from ._hardenability import jominy_band
from ._steel import ELEMENTS, Steel, Thermo, path

Error = _core.Error
__version__ = _core.VERSION

# The limits the library checks: {symbol: (lower, upper)} in wt%; the grain
# size must lie above GRAIN_SIZE_ABOVE micrometres; temperatures within
# LOWEST_CELSIUS to HIGHEST_CELSIUS C.
COMPOSITION_LIMITS = {symbol: (lower, upper)
                      for symbol, _, lower, upper in _core.COMPOSITION_LIMITS}
GRAIN_SIZE_ABOVE = _core.GRAIN_SIZE_ABOVE
LOWEST_CELSIUS = _core.LOWEST_CELSIUS
HIGHEST_CELSIUS = _core.HIGHEST_CELSIUS
CELSIUS_OFFSET = _core.CELSIUS_OFFSET

__all__ = ["BatchWarning", "COMPOSITION_LIMITS", "ELEMENTS", "Error", "Steel", "Thermo",
           "batch", "jominy_band", "path", "value_status_text"]


def value_status_text(status: str) -> str:
    """Why a value is no result, in the library's words.

    Parameters
    ----------
    status : str
        A status as the tables, attrs and status columns name it: "result",
        "not_a_number", "not_converged", "lost_in_rounding",
        "ms_fit_not_rising", "below_absolute_zero",
        "below_lowest_temperature" or "no_austenite".

    Returns
    -------
    str
        The reason, e.g. "the T0 solves are lost in rounding below -70 C";
        "a result" for "result".

    Raises
    ------
    ValueError
        A name that is none of the statuses.
    """
    return _core.value_status_text(status)


def __getattr__(name: str) -> types.ModuleType:
    # ferrokin.plot and ferrokin.dask load matplotlib and dask only when used.
    if name in ("plot", "dask"):
        return importlib.import_module(f".{name}", __name__)
    raise AttributeError(f"module 'ferrokin' has no attribute '{name}'")
