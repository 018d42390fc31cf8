"""Batches over a Dask cluster of worker processes give what ferrokin.batch
gives, in the same order."""

import faulthandler
import logging

import numpy as np
import pandas as pd
import pytest

import ferrokin
from test_program import random_steels

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")
import ferrokin.dask  # noqa: E402  (needs dask)

# Tornado, under distributed, on this Python.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

TIMEOUT = 120  # s, for the cluster to start, compute and close


@pytest.fixture(scope="module")
def client():
    """A client of a cluster of 2 worker processes of 1 thread on this machine,
    closed (workers and scheduler) after the tests.

    A cluster whose workers cannot start keeps trying: past twice the timeout
    the test run ends, with the stacks of its threads on standard error.
    """
    faulthandler.dump_traceback_later(2 * TIMEOUT, exit=True)
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       dashboard_address=None, silence_logs=logging.ERROR,
                                       timeout=TIMEOUT)
    client = distributed.Client(cluster, timeout=TIMEOUT)
    try:
        yield client
    finally:
        client.close(timeout=TIMEOUT)
        cluster.close(timeout=TIMEOUT)
        faulthandler.cancel_dump_traceback_later()


def same_frames(a, b):
    pd.testing.assert_frame_equal(a, b, check_exact=True)
    for column in a.columns:
        if a[column].dtype == np.float64:
            assert (a[column].to_numpy().view(np.uint64)
                    == b[column].to_numpy().view(np.uint64)).all(), column


def test_ten_thousand_steels_on_two_workers(client):
    steels = random_steels(10_000, seed=11)
    # A shuffled index and a few refused rows keep their places.
    steels.index = np.random.default_rng(3).permutation(len(steels)) + 1000
    steels.loc[steels.index[[5, 5000, 9999]], "C"] = 3.0
    with pytest.warns(ferrokin.BatchWarning, match="3 of 10000 rows"):
        expected = ferrokin.batch(steels, phases="bainite")

    lazy = ferrokin.dask.batch(dd.from_pandas(steels, npartitions=16, sort=False),
                               phases="bainite")
    assert list(lazy.columns) == list(expected.columns)
    result = client.compute(lazy).result(timeout=TIMEOUT)
    same_frames(result, expected)
    workers = client.run(lambda: "ferrokin" in __import__("sys").modules)
    assert len(workers) == 2 and all(workers.values())


def test_refused_before_anything_is_computed():
    steels = dd.from_pandas(random_steels(10, seed=1).rename(columns={"V": "W"}), npartitions=2)
    with pytest.raises(ValueError, match="^unknown column 'W'"):
        ferrokin.dask.batch(steels)
    with pytest.raises(TypeError, match="a dask DataFrame"):
        ferrokin.dask.batch(random_steels(10, seed=1))
