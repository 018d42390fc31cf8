"""A script using every public call of the package as its annotations say."""

from typing import Optional

import matplotlib.axes
import numpy as np
import pandas as pd

import ferrokin
import ferrokin.dask
import ferrokin.plot
import ferrokin.starts

steel = ferrokin.Steel(C=0.4, Si=0.2, Mn=2.0, grain_size=50)
carbon: float = steel.C
grain_size: float = steel.grain_size
composition: dict[str, float] = steel.composition
ms_C: float = steel.ms()
xto400: float = steel.thermo(400.0).xto400
table = steel.thermo(np.linspace(300.0, 500.0, 5))
time_s: float = steel.isothermal_time(400.0, 0.5)
times = steel.isothermal_time([350.0, 400.0], 0.5)
ttt: pd.DataFrame = steel.ttt(from_C=300.0, to_C=None, step_C=2.5, fractions=[0.1, 0.5],
                              fraction_of="specimen")
cct: pd.DataFrame = steel.cct(start_C=900.0, cooling_times_s=np.array([10.0, 100.0]),
                              search="exact", max_step_K=1.0, fraction_of="attainable")
history: pd.DataFrame = steel.path([0.0, 60.0], [850.0, 300.0], name="quench", substeps=2)
start_C, status = steel.nucleation_start()
start: Optional[float] = start_C
named: str = status
again: pd.DataFrame = ferrokin.path(steel, [0.0, 60.0], [850.0, 300.0], max_step_K=1.0)
also: tuple[Optional[float], str] = ferrokin.starts.nucleation_start(steel)
term = ferrokin.starts.nucleation_term(700.0)
ax: matplotlib.axes.Axes = ferrokin.plot.ttt(ttt, measured=[(400.0, 10.0, "a")])
ax = ferrokin.plot.cct(cct, ax=None, measured=None)
results: pd.DataFrame = ferrokin.batch(pd.DataFrame(), threads=2)
limits: dict[str, tuple[float, float]] = ferrokin.COMPOSITION_LIMITS
error: type[ValueError] = ferrokin.Error
