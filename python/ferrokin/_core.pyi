# The extension module ferrokin._core as the package calls it: the library's
# public calls over arrays and tables, for type checkers (the package's own
# modules are the calls to use). Temperatures are in C unless a name ends in
# _K, times in s.

from typing import Any, Literal, Optional, Sequence

import numpy as np
import numpy.typing as npt

# An array of float64: the module converts what it is given.
_Reals = npt.NDArray[np.float64]
# A column of a table: (name, values, mask of the empty cells or None).
_Column = tuple[str, npt.NDArray[Any], Optional[npt.NDArray[np.bool_]]]
_FractionOf = Literal["attainable", "specimen"]
_Search = Literal["converged", "exact"]
_Phases = Literal["all", "bainite"]
_Ae3Form = Literal["andrews_extended", "andrews_short", "paraequilibrium"]

class Error(ValueError):
    """The library refused a value, or gives no result for it (kind
    "no_result"); kind and routine say more."""

    kind: str
    routine: str

VERSION: str
CELSIUS_OFFSET: float
LOWEST_CELSIUS: float
HIGHEST_CELSIUS: float
GRAIN_SIZE_ABOVE: float
MAX_THREADS: int
# (symbol, name, lower, upper), contents in wt%.
COMPOSITION_LIMITS: list[tuple[str, str, float, float]]
THERMO_COLUMNS: list[str]
# What the TTT and CCT plots say, by name (fields in braces for str.format),
# and their lines by meaning: (colour, width, dash: "" solid, else "on off").
PLOT_WORDS: dict[str, str]
PLOT_LINES: dict[str, tuple[str, float, str]]
# The colours of the fractions' curves, in order.
PLOT_PALETTE: list[str]
# The options of ttt, cct and path by name, with their defaults.
TTT_OPTIONS: dict[str, Any]
CCT_OPTIONS: dict[str, Any]
PATH_OPTIONS: dict[str, Any]
JOMINY_SAMPLES: int

class Steel:
    """A validated steel: contents in wt% and grain size in micrometres."""

    def __init__(self, contents: Sequence[float], grain_size: float) -> None: ...
    @property
    def contents(self) -> list[float]: ...
    @property
    def grain_size(self) -> float: ...
    def describe(self) -> str: ...

def thermo(steel: Steel, temperature_C: npt.ArrayLike) -> list[tuple[str, _Reals]]: ...
def ms(steel: Steel) -> float: ...
def isothermal_time(steel: Steel, temperature_C: npt.ArrayLike,
                    theta: npt.ArrayLike) -> _Reals: ...
def ttt(steel: Steel, *, from_C: Optional[float] = ..., to_C: Optional[float] = ...,
        step_C: float = ..., fractions: Sequence[float] | npt.ArrayLike = ...,
        fraction_of: _FractionOf = ..., phases: _Phases = ...,
        ae3: _Ae3Form = ...) -> tuple[list[_Column], dict[str, Any]]: ...
def cct(steel: Steel, *, start_C: float = ..., finish_C: float = ...,
        cooling_times_s: Sequence[float] | npt.ArrayLike = ...,
        fractions: Sequence[float] | npt.ArrayLike = ..., fraction_of: _FractionOf = ...,
        search: _Search = ..., max_step_K: float = ..., phases: _Phases = ...,
        ae3: _Ae3Form = ...) -> tuple[list[_Column], dict[str, Any]]: ...
def path(steel: Steel, times_s: npt.ArrayLike, temperatures_C: npt.ArrayLike, name: str, *,
         search: _Search = ..., max_step_K: float = ..., substeps: int = ...,
         phases: _Phases = ..., ae3: _Ae3Form = ...) -> tuple[list[_Column], dict[str, Any]]: ...
def batch(ids: Sequence[str], values: npt.ArrayLike, faults: Sequence[Optional[str]],
          measured: bool, threads: int, phases: _Phases = ...,
          ae3: _Ae3Form = ...) -> tuple[list[_Column], int]: ...
def jominy(steel: Steel, austenitise_C: float,
           distances_mm: Sequence[float]) -> tuple[list[_Column], str]: ...
def jominy_band(lean: Sequence[float], rich: Sequence[float], grain_size: float,
                austenitise_C: float, distances_mm: Sequence[float], samples: int, seed: int,
                threads: int) -> tuple[list[_Column], str]: ...
def shortest_text(value: float) -> str: ...
def significant_text(value: float, digits: int) -> str: ...
def fixed_text(value: float, decimals: int) -> str: ...
def nucleation_term(temperature_K: npt.ArrayLike) -> _Reals: ...
def nucleation_start(steel: Steel) -> tuple[str, Optional[float]]: ...
# The library's words for a status of values ("result", "not_a_number", ...).
def value_status_text(status: str) -> str: ...
