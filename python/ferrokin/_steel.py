"""A steel and what the library computes for it."""

from __future__ import annotations

from typing import Any, NamedTuple, NoReturn, Optional, Union, overload

import numpy as np
import numpy.typing as npt
import pandas as pd

from . import _core
from ._arguments import Ae3Form, FractionOf, Phases, Reals, RealsLike, Search, named_options
from ._frames import frame, one_dimensional, reals

ELEMENTS = tuple(symbol for symbol, _, _, _ in _core.COMPOSITION_LIMITS)


def _number(name: str, value: Any) -> float:
    # A text or a truth value is no content, whatever float() makes of it.
    if isinstance(value, (str, bytes, bool, np.bool_)):
        raise TypeError(f"{name}: {value!r} is not a number")
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{name}: {value!r} is not a number") from None


class _Content:
    """A content of the steel, read-only: Steel.C is the carbon, wt%."""

    def __init__(self, symbol: str, name: str) -> None:
        self._symbol = symbol
        self._index = ELEMENTS.index(symbol)
        self.__doc__ = f"{name}, wt%"

    @overload
    def __get__(self, steel: None, owner: Optional[type] = None) -> _Content: ...

    @overload
    def __get__(self, steel: Steel, owner: Optional[type] = None) -> float: ...

    def __get__(self, steel: Optional[Steel], owner: Optional[type] = None) -> Any:
        if steel is None:
            return self
        return steel._core.contents[self._index]

    def __set__(self, steel: Steel, value: object) -> NoReturn:
        raise AttributeError(f"Steel.{self._symbol} is read-only: a steel's contents are given "
                             "when it is made")


class Thermo(NamedTuple):
    """The thermodynamics at one temperature (the row of Steel.thermo's DataFrame).

    Attributes
    ----------
    temperature_C : float
        The temperature, C (converted to K with 273).
    xbar : float
        Mean carbon mole fraction of the austenite (XBAR).
    xto : float
        T0 carbon mole fraction, no stored energy (XTO); 0 where there is no T0;
        NaN where the model gives no result (status says why).
    xto400 : float
        T0' carbon mole fraction, 400 J/mol stored in the ferrite (XTO400); 0
        where there is none; NaN where the model gives no result.
    dg_max_J_per_mol : float
        Para-equilibrium nucleation driving force, J/mol; NaN where the model
        gives no result.
    omega_gamma_J_per_mol, omega_alpha_J_per_mol : float
        Carbon-carbon interaction energies of austenite and ferrite, J/mol.
    dt_nm, dt_mag : float
        The temperature-shift sums of the solutes (dimensionless): 141 times
        dt_nm is added to the iron term, 100 K times dt_mag taken from the
        temperature.
    status : str
        "result", or why xto400, xto or dg_max_J_per_mol (the first that is
        no result) is no result, e.g. "lost_in_rounding" below -70 C or
        "not_converged"; ferrokin.value_status_text gives it in words.
    """

    temperature_C: float
    xbar: float
    xto: float
    xto400: float
    dg_max_J_per_mol: float
    omega_gamma_J_per_mol: float
    omega_alpha_J_per_mol: float
    dt_nm: float
    dt_mag: float
    status: str


if list(Thermo._fields[1:]) != list(_core.THERMO_COLUMNS):
    raise ImportError("ferrokin: the module's thermo columns do not match this package")


class Steel:
    """A low-alloy steel: contents in wt% (iron the balance) and the austenite
    grain size in micrometres, checked against the library's limits.

    What the library computes for a steel is a method of it: ms, thermo,
    isothermal_time, ttt, cct, path and nucleation_start.

    Parameters
    ----------
    C : float
        Carbon, wt%.
    Si, Mn, Ni, Mo, Cr, V : float, default 0.0
        Silicon, manganese, nickel, molybdenum, chromium and vanadium, wt%.
    grain_size : float
        Austenite grain size, micrometres.

    Raises
    ------
    ferrokin.Error
        A content or the grain size outside the library's limits
        (ferrokin.COMPOSITION_LIMITS, ferrokin.GRAIN_SIZE_ABOVE): the message
        names the value and its limits.
    TypeError
        A value that is not a number.

    Examples
    --------
    >>> steel = Steel(C=0.4, Mn=2.0, grain_size=50)
    """

    __slots__ = ("_core",)

    def __init__(self, *, C: float, Si: float = 0.0, Mn: float = 0.0, Ni: float = 0.0,
                 Mo: float = 0.0, Cr: float = 0.0, V: float = 0.0, grain_size: float) -> None:
        given = {"C": C, "Si": Si, "Mn": Mn, "Ni": Ni, "Mo": Mo, "Cr": Cr, "V": V}
        contents = [_number(symbol, given[symbol]) for symbol in ELEMENTS]
        self._core = _core.Steel(contents, _number("grain_size", grain_size))

    C = _Content("C", "carbon")
    Si = _Content("Si", "silicon")
    Mn = _Content("Mn", "manganese")
    Ni = _Content("Ni", "nickel")
    Mo = _Content("Mo", "molybdenum")
    Cr = _Content("Cr", "chromium")
    V = _Content("V", "vanadium")

    @property
    def grain_size(self) -> float:
        """Austenite grain size, micrometres."""
        return self._core.grain_size

    @property
    def composition(self) -> dict[str, float]:
        """The contents in wt% by chemical symbol."""
        return dict(zip(ELEMENTS, self._core.contents))

    def _key(self) -> tuple[tuple[float, ...], float]:
        return (tuple(self._core.contents), self._core.grain_size)

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Steel):
            return NotImplemented
        return self._key() == other._key()

    def __hash__(self) -> int:
        return hash(self._key())

    def __reduce__(self) -> tuple[Any, tuple[dict[str, float], float]]:
        return (_steel, (self.composition, self.grain_size))

    def __repr__(self) -> str:
        shown = [f"{symbol}={value!r}" for symbol, value in self.composition.items()
                 if symbol == "C" or value != 0.0]
        return f"Steel({', '.join(shown)}, grain_size={self.grain_size!r})"

    def __str__(self) -> str:
        return self._core.describe()

    def ms(self) -> float:
        """Martensite-start temperature of the steel.

        Returns
        -------
        float
            Ms, C.

        Raises
        ------
        ferrokin.Error
            Of kind "no_result" where the model gives no Ms (its Ms fit breaks
            down, e.g. at 1.6 wt% C and more); the message says why.
        """
        return _core.ms(self._core)

    @overload
    def thermo(self, temperature_C: float) -> Thermo: ...

    @overload
    def thermo(self, temperature_C: RealsLike) -> Union[Thermo, pd.DataFrame]: ...

    def thermo(self, temperature_C: RealsLike) -> Union[Thermo, pd.DataFrame]:
        """The thermodynamics at one temperature or at each of several.

        Parameters
        ----------
        temperature_C : float or array_like
            A temperature, or a one-dimensional array (or Series) of them, in C
            (converted to K with 273).

        Returns
        -------
        Thermo or pandas.DataFrame
            For a scalar a Thermo; else a DataFrame with one row per
            temperature (the Series' index, if given) and the columns
            temperature_C (C), xbar, xto, xto400 (mole fractions),
            dg_max_J_per_mol, omega_gamma_J_per_mol, omega_alpha_J_per_mol
            (J/mol), dt_nm, dt_mag, and status: "result", or the reasons
            (e.g. "lost_in_rounding", below -70 C) why xto, xto400 or
            dg_max_J_per_mol is no result, which is then NaN.

        Raises
        ------
        ferrokin.Error
            A temperature outside ferrokin.LOWEST_CELSIUS to
            ferrokin.HIGHEST_CELSIUS C.
        ValueError
            An array of more than one dimension.
        """
        temperatures = reals("temperature_C", temperature_C)
        if temperatures.ndim > 1:
            raise ValueError("temperature_C must be a scalar or one-dimensional, "
                             f"not of shape {temperatures.shape}")
        columns = _core.thermo(self._core, temperatures.reshape(-1))
        if temperatures.ndim == 0:
            return Thermo(float(temperatures), *(float(values[0]) for _, values in columns[:-1]),
                          columns[-1][1][0])
        index = temperature_C.index if isinstance(temperature_C, pd.Series) else None
        data = {"temperature_C": temperatures.copy(), **dict(columns)}
        return pd.DataFrame(data, index=index)

    @overload
    def isothermal_time(self, temperature_C: float, theta: float) -> float: ...

    @overload
    def isothermal_time(self, temperature_C: RealsLike,
                        theta: RealsLike) -> Union[float, npt.NDArray[np.float64], pd.Series]: ...

    def isothermal_time(self, temperature_C: RealsLike,
                        theta: RealsLike) -> Union[float, npt.NDArray[np.float64], pd.Series]:
        """Time to turn a fraction of the attainable bainite into bainite at a
        temperature held, as the TTT diagram computes its times.

        Parameters
        ----------
        temperature_C : float or array_like
            The temperature held, C (converted to K with 273).
        theta : float or array_like
            The fraction of the attainable bainite (of vmax), 0 <= theta < 1.
            The two broadcast together.

        Returns
        -------
        float, numpy.ndarray or pandas.Series
            The time, s; NaN where no bainite forms. Of the two arguments'
            broadcast shape: a float for scalars, a Series (named time_s) for a
            Series of temperatures.

        Raises
        ------
        ferrokin.Error
            A temperature outside ferrokin.LOWEST_CELSIUS to
            ferrokin.HIGHEST_CELSIUS C, or theta outside 0 to 1.
        ValueError
            Shapes that do not broadcast together.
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

    @named_options
    def ttt(self, *, from_C: Optional[float] = None, to_C: Optional[float] = None,
            step_C: float = 5.0, fractions: Reals = (0.01, 0.5, 0.99),
            fraction_of: FractionOf = "attainable", phases: Phases = "all",
            ae3: Ae3Form = "andrews_extended") -> pd.DataFrame:
        """The TTT diagram: the table of `ferrokin ttt`.

        Parameters
        ----------
        from_C : float or None, default None
            The coldest temperature of the grid, C; None: Ms rounded down to
            step_C.
        to_C : float or None, default None
            The hottest temperature of the grid, C; None: 50 K above Bs, or
            with phases="all" Ae3 where that is higher.
        step_C : float, default 5.0
            The step between the grid's temperatures, C (the same in K).
        fractions : sequence of float, default (0.01, 0.5, 0.99)
            The fractions to time, each between 0 and 1: of the attainable
            bainite (of vmax), or of the specimen, as fraction_of says.
        fraction_of : {"attainable", "specimen"}, default "attainable"
            What the fractions are fractions of.
        phases : {"all", "bainite"}, default "all"
            "all": beside the bainite, the ferrite and pearlite times of Li et
            al. (1998) at every temperature (docs/phases.md); "bainite": the
            bainite alone, as before the other products were modelled.
        ae3 : {"andrews_extended", "andrews_short", "paraequilibrium"}, default "andrews_extended"
            The Ae3 below which ferrite forms, with phases="all".

        Returns
        -------
        pandas.DataFrame
            One row per temperature of the grid: temperature_C (C), xbar, xto,
            xto400, dg_max_J_per_mol, vmax, one time column t_<f>_s (s) per
            fraction (NaN where no bainite forms or the time is not positive
            and finite) and the row's status (where the model gives no result
            for a value of the row, e.g. xto below -70 C, that value is NaN
            and the status names why, e.g. lost_in_rounding). With
            phases="all" also ferrite_share (the ferrite's equilibrium share
            of the specimen at the temperature) and per fraction
            t_ferrite_<f>_s and t_pearlite_<f>_s (s), each of its own reaction
            (or, with fraction_of="specimen", of the specimen); NaN where it
            does not form.

            df.attrs: the diagram's summary under the names the batch table
            gives them (docs/architecture.md lists them): Ms_C (None where
            the model gives no Ms), Ms_status (result, or why not, e.g.
            below_absolute_zero) and its fit window Ms_fit_K (K); Bs_C (C,
            where refined), Bs_status (refined, above_range, none, or where
            the search met no result the reason, e.g. not_a_number, with
            Bs_no_result_at_C where it met it) and the range searched,
            Bs_range_C; nose_C and nose_t_<f>_s, f the first fraction (C and
            s; None where the diagram has no nose between Ms and Bs), and
            shortest_C, shortest_t_<f>_s (where the shortest time to the
            first fraction above Ms lies, in words shortest_place); the grid
            used, times_outside_plot, kinetics_in_range (False beyond the
            kinetic law's carbon range), u_floor_C, fraction_of, the request
            and the summary line; with phases="all" Ae3_C, Ae1_C (C),
            ae3_form, ferrite_time_columns, pearlite_time_columns, and
            ferrite_nose_C, ferrite_nose_t_<f>_s, pearlite_nose_C,
            pearlite_nose_t_<f>_s (C and s: the shortest time to the first
            fraction of each, None where it forms nowhere). The names of
            before stay beside them until the next major version: nose_t_s,
            shortest_t_s, ferrite_nose_t_s, pearlite_nose_t_s, Ae3_form.

        Raises
        ------
        ferrokin.Error
            A grid or fractions the library refuses.
        TypeError, ValueError
            An option of the wrong type, or a name that is none of the choices.
        """
        columns, attrs = _core.ttt(self._core, from_C=from_C, to_C=to_C, step_C=step_C,
                                   fractions=fractions, fraction_of=fraction_of, phases=phases,
                                   ae3=ae3)
        return frame(columns, attrs=attrs)

    @named_options
    def cct(self, *, start_C: float = 850.0, finish_C: float = 20.0,
            cooling_times_s: Reals = (10.0, 30.0, 100.0, 300.0, 1000.0, 3000.0, 10000.0,
                                      30000.0),
            fractions: Reals = (0.01, 0.1, 0.5), fraction_of: FractionOf = "specimen",
            search: Search = "converged", max_step_K: float = 2.0, phases: Phases = "all",
            ae3: Ae3Form = "andrews_extended") -> pd.DataFrame:
        """The CCT diagram: the table of `ferrokin cct`.

        Parameters
        ----------
        start_C : float, default 850.0
            Where every cooling starts, C.
        finish_C : float, default 20.0
            Where every cooling finishes, C.
        cooling_times_s : sequence of float, default (10.0, 30.0, 100.0, 300.0, 1000.0, 3000.0, 10000.0, 30000.0)
            The time of each linear cooling from start_C to finish_C, s.
        fractions : sequence of float, default (0.01, 0.1, 0.5)
            The fractions whose reaching is told, each between 0 and 1: of the
            specimen, or of the attainable bainite (of vmax at each step's
            temperature), as fraction_of says.
        fraction_of : {"attainable", "specimen"}, default "specimen"
            What the fractions are fractions of.
        search : {"converged", "exact"}, default "converged"
            How each step's fraction is found: "exact" takes the dialogue
            programs' searches.
        max_step_K : float, default 2.0
            The largest temperature change of a step, K.
        phases : {"all", "bainite"}, default "all"
            "all": beside the bainite alone, every product of each cooling
            (ferrite, pearlite, bainite, martensite, retained austenite) with
            its hardness (Maynier et al. 1978; docs/phases.md) and the critical
            coolings of the products; "bainite": the bainite alone, as before
            the other products were modelled.
        ae3 : {"andrews_extended", "andrews_short", "paraequilibrium"}, default "andrews_extended"
            The Ae3 below which ferrite forms, with phases="all".

        Returns
        -------
        pandas.DataFrame
            One row per cooling: cooling_time_s (s) and its substeps; per
            fraction the time t_<f>_s (s) and temperature T_<f>_C (C) where it
            is reached, empty where it is not or cannot be told; the end of
            the cooling (end_time_s in s, end_fraction, end_temperature_C and
            end_Ms_C in C, NaN where the model gives no Ms, and end_Ms_status:
            result, or why not, e.g. below_absolute_zero), how it ends, the two estimates of martensite and
            retained austenite, its status, stepping_uncertainty, resolution
            (exact searches), cooling_rate_K_per_s (K/s) and t8_5_s (s).
            With phases="all" also the products at the end of the cooling,
            final_ferrite, final_pearlite, final_bainite, final_martensite and
            final_retained_austenite (of the specimen), HV, HRC (empty outside
            20-68 HRC), hardness_status, hardness_flags, product_flags, and the
            start and finish of each product, <product>_start_s,
            <product>_start_C, <product>_finish_s, <product>_finish_C (s and
            C: where it first makes up 1 % of the specimen, and where it comes
            within 1 % of its final amount).

            df.attrs: the diagram's summary under the names the batch table
            gives them (docs/architecture.md lists them): Ms_C, Ms_status,
            Ms_fit_K, Bs_C, Bs_status, Bs_no_result_at_C, Bs_range_C (the
            TTT diagram's, C and K); critical_kind (none, bracketed, longest,
            unresolved), critical_time_s (s) and critical_row (the row of the
            critical cooling; both None where the kind is none); reaching,
            per row how each fraction stands (reached, not_reached,
            unresolved); kinetics_in_range, fraction_of, the request and the
            summary line; with phases="all" Ae3_C, Ae1_C (C), ae3_form and
            for ferrite_1, martensite_50 and martensite_90 (the longest
            cooling that keeps the ferrite below 1 % or still gives 50 % or
            90 % martensite) critical_<name>_kind (found,
            shorter_than_listed, longer_than_listed), critical_<name>_time_s
            (s), critical_<name>_rate_K_per_s (K/s) and
            critical_<name>_t8_5_s (s). The names of before stay beside them
            until the next major version: critical, critical_cooling_time_s,
            Ae3_form, and product_criticals (per criterion a dict of kind,
            cooling_time_s, cooling_rate_K_per_s and t8_5_s).

        Raises
        ------
        ferrokin.Error
            A cooling or fractions the library refuses.
        TypeError, ValueError
            An option of the wrong type, or a name that is none of the choices.
        """
        columns, attrs = _core.cct(self._core, start_C=start_C, finish_C=finish_C,
                                   cooling_times_s=cooling_times_s, fractions=fractions,
                                   fraction_of=fraction_of, search=search, max_step_K=max_step_K,
                                   phases=phases, ae3=ae3)
        return frame(columns, attrs=attrs)

    @named_options
    def path(self, times_s: Reals, temperatures_C: Reals, *, name: str = "history",
             search: Search = "converged", max_step_K: float = 2.0,
             substeps: int = 0, phases: Phases = "all",
             ae3: Ae3Form = "andrews_extended") -> pd.DataFrame:
        """One thermal history of the steel, row by row, as `ferrokin path`
        writes it (history_columns()).

        Between two rows the temperature changes linearly; it may hold or fall.
        With every product it may also rise (the heat a quench's products
        release): each step is taken at its own temperature and the rows are
        flagged temperature_rose from a rise of more than 1 K on; with
        phases="bainite" a rise of at most 1 K is taken as noise and a larger
        one refused.

        Parameters
        ----------
        times_s : sequence of float
            The time of each row, s, from the first on.
        temperatures_C : sequence of float
            The temperature of each row, C; as many as times_s.
        name : str, default "history"
            The history's name in its column.
        search : {"converged", "exact"}, default "converged"
            How each step's fraction is found: "exact" takes the dialogue
            programs' searches.
        max_step_K : float, default 2.0
            Steps are inserted between two rows so that none changes the
            temperature by more than this, K.
        substeps : int, default 0
            Above 0: each interval between two rows is split into this many
            equal steps instead, as heat treatment 4 splits its schedule.
        phases : {"all", "bainite"}, default "all"
            "all": ferrite and pearlite (Li et al. 1998), the bainite of the
            austenite they leave, martensite, retained austenite and the
            hardness of the end (Maynier et al. 1978; docs/phases.md).
            "bainite": the bainite alone, then martensite, as before the
            other products were modelled.
        ae3 : {"andrews_extended", "andrews_short", "paraequilibrium"}, default "andrews_extended"
            The Ae3 below which ferrite forms, with phases="all".

        Returns
        -------
        pandas.DataFrame
            One row per row given: the time (s) and temperature (C), the
            bainite fraction, vmax, the Ms of the austenite left (C; NaN where
            the model gives none), the martensite and retained austenite, the
            row's status (where the step had no result, its reason, e.g.
            lost_in_rounding) and residual_Ms_status (result, or why the Ms
            of the austenite left is none, e.g. below_absolute_zero); with
            phases="all" also the ferrite and pearlite fractions, the carbon
            of the austenite left (wt%) and the flags.
            df.attrs: the steel and the request; with phases="all" the
            hardness of the path's end: HV, HRC (None outside 20-68 HRC),
            Vr_C_per_h (the cooling rate at 700 C; None where the path never
            crossed it), hardness_status and hardness_flags.

        Raises
        ------
        ferrokin.Error
            A row the library refuses, named in the message.
        ValueError
            times_s and temperatures_C not one-dimensional or of different
            lengths.
        """
        times = one_dimensional("times_s", times_s)
        temperatures = one_dimensional("temperatures_C", temperatures_C)
        if times.shape != temperatures.shape:
            raise ValueError(f"times_s ({times.size} values) and temperatures_C "
                             f"({temperatures.size} values) differ in length")
        columns, end = _core.path(self._core, times, temperatures, str(name), search=search,
                                  max_step_K=max_step_K, substeps=substeps, phases=phases,
                                  ae3=ae3)
        request = {"search": search, "max_step_K": max_step_K, "substeps": substeps,
                   "phases": phases, "ae3": ae3}
        return frame(columns, attrs={"steel": str(self), "request": request, **end})

    @named_options
    def jominy(self, *, austenitise_C: float = 850.0,
               distances_mm: Optional[Reals] = None) -> pd.DataFrame:
        """The end-quench (Jominy) curve: the table of `ferrokin jominy`.

        The heat flow of the standard bar (25 mm across, 100 mm long, 5 s in
        air, then the water jet on its end) with every product formed along it
        and the heat each releases (docs/hardenability.md).

        Parameters
        ----------
        austenitise_C : float, default 850.0
            The bar's temperature when it leaves the furnace, C.
        distances_mm : sequence of float or None, default None
            The distances from the quenched end, mm, each inside the bar; None:
            the standard's 1.5, 3, 5, ... 50 mm.

        Returns
        -------
        pandas.DataFrame
            One row per distance, read 0.5 mm below the surface: distance_mm,
            distance_sixteenths (of an inch), HRC (NaN outside 20-68 HRC), HV,
            ferrite, pearlite, bainite, martensite, retained_austenite (of the
            specimen), Vr_C_per_h (C/h), t8_5_s (s), rate_700_C_per_s
            (C/s), hardness_status, hardness_flags, product_flags.

            df.attrs: the steel and the summary line.

        Raises
        ------
        ferrokin.Error
            A distance outside the bar, or a temperature the library refuses.
        """
        distances = [] if distances_mm is None else \
            [float(d) for d in one_dimensional("distances_mm", distances_mm)]
        columns, summary = _core.jominy(self._core, _number("austenitise_C", austenitise_C),
                                        distances)
        return frame(columns, attrs={"steel": str(self), "summary": summary})

    def nucleation_start(self) -> tuple[Optional[float], str]:
        """Where the kinetic law's nucleation condition first admits bainite:
        the highest temperature where dg_max lies below the nucleation term GN
        (ferrokin.starts.nucleation_term), searched as Bs is (from 1000 C down
        by 10 K, refined to 0.1 K).

        Returns
        -------
        celsius : float or None
            The start, C; None unless refined.
        status : str
            Named as Bs_status is: refined, above_range or none.
        """
        status, celsius = _core.nucleation_start(self._core)
        return celsius, status


def _steel(composition: dict[str, float], grain_size: float) -> Steel:
    return Steel(**composition, grain_size=grain_size)


@named_options
def path(steel: Steel, times_s: Reals, temperatures_C: Reals, *, name: str = "history",
         search: Search = "converged", max_step_K: float = 2.0,
         substeps: int = 0, phases: Phases = "all",
         ae3: Ae3Form = "andrews_extended") -> pd.DataFrame:
    """Steel.path as a function, kept for the scripts written before it was a
    method: ``path(steel, ...)`` is ``steel.path(...)``.

    Parameters
    ----------
    steel : Steel
        The steel.
    times_s, temperatures_C : sequence of float
        The rows' times, s, and temperatures, C, as Steel.path takes them.
    name : str, default "history"
        As Steel.path takes it.
    search : {"converged", "exact"}, default "converged"
        As Steel.path takes it.
    max_step_K : float, default 2.0
        As Steel.path takes it, K.
    substeps : int, default 0
        As Steel.path takes it.
    phases : {"all", "bainite"}, default "all"
        As Steel.path takes it.
    ae3 : {"andrews_extended", "andrews_short", "paraequilibrium"}, default "andrews_extended"
        As Steel.path takes it.

    Returns
    -------
    pandas.DataFrame
        Steel.path's table: times in s, temperatures in C.
    """
    if not isinstance(steel, Steel):
        raise TypeError(f"steel: {steel!r} is not a ferrokin.Steel")
    return steel.path(times_s, temperatures_C, name=name, search=search,
                      max_step_K=max_step_K, substeps=substeps, phases=phases, ae3=ae3)
