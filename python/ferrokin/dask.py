"""Batches of steels over a Dask cluster, partition by partition.

    >>> from distributed import Client
    >>> import dask.dataframe as dd
    >>> import ferrokin.dask
    >>> client = Client("tcp://scheduler:8786")
    >>> steels = dd.read_csv("steels-*.csv")
    >>> results = ferrokin.dask.batch(steels).compute()

Each partition is computed by ferrokin.batch on a worker, so the workers need
the package importable (installed, or on their PYTHONPATH).
"""

import dask.dataframe as dd
import pandas as pd

from . import _batch
from ._arguments import Ae3Form, Phases

# A steel the library accepts, to find the columns and types of the results.
_SAMPLE = {"id": "sample", "C": 0.4, "grain_size": 50.0}


def _partition(steels, threads, phases, ae3):
    result, _ = _batch.compute(steels, threads, phases, ae3)
    return result


def _meta(columns, index, phases, ae3):
    sample = pd.DataFrame({name: [_SAMPLE.get(name, 0.0)] for name in map(str, columns)})
    result, _ = _batch.compute(sample, 1, phases, ae3)
    meta = result.iloc[:0]
    meta.index = index
    return meta


def batch(steels: dd.DataFrame, *, threads: int = 1, phases: Phases = "all",
          ae3: Ae3Form = "andrews_extended") -> dd.DataFrame:
    """ferrokin.batch over a dask DataFrame, partition by partition where the
    scheduler puts them (the workers of a distributed.Client, if one is
    active).

    Parameters
    ----------
    steels : dask.dataframe.DataFrame
        The columns of a `ferrokin batch` file, as ferrokin.batch takes them:
        contents in wt%, grain_size in micrometres, measured_Ms_C and
        measured_Bs_C in C.
    threads : int, default 1
        Each partition runs on this many threads of its worker (0: one per
        core of the worker's machine). With 1, a worker computes as many
        partitions at once as it has threads (`dask worker --nthreads`): the
        GIL is released while they compute.
    phases : {"all", "bainite"}, default "all"
        As ferrokin.batch takes it.
    ae3 : {"andrews_extended", "andrews_short", "paraequilibrium"}, default "andrews_extended"
        As ferrokin.batch takes it.

    Returns
    -------
    dask.dataframe.DataFrame
        The results: the same values in the same order (and index) as
        ferrokin.batch gives for the whole frame (temperatures in C, times in
        s). Rows the library refuses keep their place with their reason in the
        column `status`, as in ferrokin.batch; no warning is given, as nothing
        is computed here.
    """
    if not isinstance(steels, dd.DataFrame):
        raise TypeError(f"steels: a dask DataFrame, not {type(steels).__name__}")
    threads = _batch.check_threads(threads)
    _batch.check_columns(steels.columns)
    meta = _meta(steels.columns, steels._meta.index, phases, ae3)
    return steels.map_partitions(_partition, threads, phases, ae3, meta=meta,
                                 token="ferrokin-batch")
