"""A steel and what the library computes for it."""

from typing import NamedTuple

import numpy as np
import pandas as pd

from . import _core
from ._frames import frame, one_dimensional, reals

ELEMENTS = tuple(symbol for symbol, _, _, _ in _core.COMPOSITION_LIMITS)


def _number(name, value):
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{name}: {value!r} is not a number") from None


def _content(symbol, name):
    index = ELEMENTS.index(symbol)
    return property(lambda self: self._core.contents[index], doc=f"{name}, wt%")


def _options_text(defaults):
    return ", ".join(f"{name}={value!r}" for name, value in defaults.items())


class Thermo(NamedTuple):
    """The thermodynamics at one temperature (the row of Steel.thermo's DataFrame)."""

    temperature_C: float
    xbar: float
    xto: float
    xto400: float
    dg_max_J_per_mol: float
    omega_gamma_J_per_mol: float
    omega_alpha_J_per_mol: float
    dt_nm: float
    dt_mag: float


if list(Thermo._fields[1:]) != list(_core.THERMO_COLUMNS):
    raise ImportError("ferrokin: the module's thermo columns do not match this package")


class Steel:
    """A low-alloy steel: contents in wt% (iron the balance) and the austenite
    grain size in micrometres, checked against the library's limits (a
    ferrokin.Error, which is a ValueError, names the value and its limits).

    >>> steel = Steel(C=0.4, Mn=2.0, grain_size=50)
    """

    __slots__ = ("_core",)

    def __init__(self, *, C, Si=0.0, Mn=0.0, Ni=0.0, Mo=0.0, Cr=0.0, V=0.0, grain_size):
        given = {"C": C, "Si": Si, "Mn": Mn, "Ni": Ni, "Mo": Mo, "Cr": Cr, "V": V}
        contents = [_number(symbol, given[symbol]) for symbol in ELEMENTS]
        self._core = _core.Steel(contents, _number("grain_size", grain_size))

    C = _content("C", "carbon")
    Si = _content("Si", "silicon")
    Mn = _content("Mn", "manganese")
    Ni = _content("Ni", "nickel")
    Mo = _content("Mo", "molybdenum")
    Cr = _content("Cr", "chromium")
    V = _content("V", "vanadium")

    @property
    def grain_size(self):
        """Austenite grain size, micrometres."""
        return self._core.grain_size

    @property
    def composition(self):
        """The contents in wt% by chemical symbol."""
        return dict(zip(ELEMENTS, self._core.contents))

    def _key(self):
        return (tuple(self._core.contents), self._core.grain_size)

    def __eq__(self, other):
        if not isinstance(other, Steel):
            return NotImplemented
        return self._key() == other._key()

    def __hash__(self):
        return hash(self._key())

    def __reduce__(self):
        return (_steel, (self.composition, self.grain_size))

    def __repr__(self):
        shown = [f"{symbol}={value!r}" for symbol, value in self.composition.items()
                 if symbol == "C" or value != 0.0]
        return f"Steel({', '.join(shown)}, grain_size={self.grain_size!r})"

    def __str__(self):
        return self._core.describe()

    def ms(self):
        """Martensite-start temperature of the steel, C."""
        return _core.ms(self._core)

    def thermo(self, temperature_C):
        """The thermodynamics at temperature_C (C, converted to K with 273).

        A scalar gives a Thermo; a one-dimensional array (or Series) a DataFrame
        with one row per temperature and the columns temperature_C, xbar, xto,
        xto400 (mole fractions), dg_max_J_per_mol, omega_gamma_J_per_mol,
        omega_alpha_J_per_mol, dt_nm, dt_mag.
        """
        temperatures = reals("temperature_C", temperature_C)
        if temperatures.ndim > 1:
            raise ValueError("temperature_C must be a scalar or one-dimensional, "
                             f"not of shape {temperatures.shape}")
        columns = _core.thermo(self._core, temperatures.reshape(-1))
        if temperatures.ndim == 0:
            return Thermo(float(temperatures), *(float(values[0]) for _, values in columns))
        index = temperature_C.index if isinstance(temperature_C, pd.Series) else None
        data = {"temperature_C": temperatures.copy(), **dict(columns)}
        return pd.DataFrame(data, index=index)

    def isothermal_time(self, temperature_C, theta):
        """Time (s) to turn the fraction theta (0 <= theta < 1) of the
        attainable bainite into bainite at temperature_C (C), as the TTT
        diagram computes its times; NaN where no bainite forms.

        The two broadcast together; the result has their shape (a float for
        scalars, a Series for a Series of temperatures).
        """
        temperatures = reals("temperature_C", temperature_C)
        fractions = reals("theta", theta)
        try:
            temperatures, fractions = np.broadcast_arrays(temperatures, fractions)
        except ValueError:
            raise ValueError(f"temperature_C of shape {temperatures.shape} and theta of shape "
                             f"{fractions.shape} do not broadcast together") from None
        times = _core.isothermal_time(self._core, temperatures.ravel(), fractions.ravel())
        times = times.reshape(temperatures.shape)
        if times.ndim == 0:
            return float(times)
        if isinstance(temperature_C, pd.Series) and times.ndim == 1:
            return pd.Series(times, index=temperature_C.index, name="time_s")
        return times

    def ttt(self, **options):
        columns, attrs = _core.ttt(self._core, **options)
        return frame(columns, attrs=attrs)

    def cct(self, **options):
        columns, attrs = _core.cct(self._core, **options)
        return frame(columns, attrs=attrs)

    def jominy(self, *, austenitise_C=850.0, distances_mm=None):
        """The end-quench (Jominy) curve as a DataFrame, the table of `ferrokin
        jominy`: one row per distance from the quenched end (distance_mm,
        distance_sixteenths), read 0.5 mm below the surface; HRC (NaN outside
        20-68 HRC), HV, every product of the specimen (ferrite, pearlite,
        bainite, martensite, retained_austenite), Vr_C_per_h, t8_5_s,
        rate_700_C_per_s, hardness_status, hardness_flags, product_flags.

        austenitise_C: the bar's start (C); distances_mm: the distances (mm),
        by default the standard's 1.5 to 50 mm. df.attrs: the steel and the
        summary line.
        """
        distances = [] if distances_mm is None else \
            [float(d) for d in one_dimensional("distances_mm", distances_mm)]
        columns, summary = _core.jominy(self._core, _number("austenitise_C", austenitise_C),
                                        distances)
        return frame(columns, attrs={"steel": str(self), "summary": summary})

    ttt.__doc__ = f"""The TTT diagram of bainite as a DataFrame, the table of `ferrokin ttt`:
        one row per temperature from Ms (rounded down to step_C) to 50 K above
        Bs unless from_C and to_C say otherwise; temperature_C, xbar, xto,
        xto400, dg_max_J_per_mol, vmax, one time column t_<f>_s per fraction
        (of the attainable bainite, or with fraction_of="specimen" of the
        specimen; NaN where no bainite forms or the time is not positive and
        finite) and the row's status.

        df.attrs: Ms_C and its fit window Ms_fit_K; Bs_C (where refined),
        Bs_status (refined, above_range, none) and the range searched,
        Bs_range_C; nose_C and nose_t_s (None where the diagram has no nose
        between Ms and Bs) and shortest_C, shortest_t_s (where the shortest
        time to the first fraction above Ms lies); the grid used,
        times_outside_plot, kinetics_in_range (False beyond the kinetic law's
        carbon range), u_floor_C, fraction_of, the request and the summary line.

        Options (defaults): {_options_text(_core.TTT_OPTIONS)}
        """
    cct.__doc__ = f"""The CCT diagram of bainite as a DataFrame, the table of `ferrokin cct`:
        one row per linear cooling from start_C to finish_C in cooling_time_s,
        in steps of at most max_step_K, each step's fraction found by `search`
        ("converged", or "exact": the dialogue programs' searches). Per
        fraction (of the specimen, or with fraction_of="attainable" of the
        attainable bainite) where it is reached, empty where it is not or
        cannot be told; how the cooling ends, its status, stepping_uncertainty,
        resolution (exact searches), cooling_rate_K_per_s and t8_5_s.

        df.attrs: Ms_C, Ms_fit_K, Bs_C, Bs_status, Bs_range_C (the TTT
        diagram's); the critical cooling (none, bracketed, longest,
        unresolved), its critical_cooling_time_s and critical_row; reaching,
        per row how each fraction stands (reached, not_reached, unresolved);
        kinetics_in_range, fraction_of, the request and the summary line.

        Options (defaults): {_options_text(_core.CCT_OPTIONS)}
        """


def _steel(composition, grain_size):
    return Steel(**composition, grain_size=grain_size)


def path(steel, times_s, temperatures_C, *, name="history", **options):
    if not isinstance(steel, Steel):
        raise TypeError(f"steel: {steel!r} is not a ferrokin.Steel")
    times = one_dimensional("times_s", times_s)
    temperatures = one_dimensional("temperatures_C", temperatures_C)
    if times.shape != temperatures.shape:
        raise ValueError(f"times_s ({times.size} values) and temperatures_C "
                         f"({temperatures.size} values) differ in length")
    columns, end = _core.path(steel._core, times, temperatures, str(name), **options)
    request = dict(_core.PATH_OPTIONS, **options)
    return frame(columns, attrs={"steel": str(steel), "request": request, **end})


path.__doc__ = f"""One thermal history of the steel, row by row, as `ferrokin path` writes
    it (history_columns()): the time (s) and temperature (C) of each row, the
    bainite fraction, vmax, the Ms of the austenite left, the martensite and
    retained austenite and the row's status; with phases="all" (the default)
    also the ferrite and pearlite fractions, the carbon of the austenite left
    (wt%) and the flags, and in attrs the hardness of the path's end (HV, HRC,
    Vr_C_per_h, hardness_status, hardness_flags). phases="bainite" follows the
    bainite alone, as before the other products were modelled. Between two
    rows the temperature changes linearly; it may hold or fall (a rise of at
    most 1 K is taken as noise). A row the library refuses raises
    ferrokin.Error naming the row.

    Options (defaults): {_options_text(_core.PATH_OPTIONS)}
    """
