"""Batches over a Dask cluster of a scheduler and worker processes give what
ferrokin.batch gives, in the same order."""

import faulthandler
import subprocess
import sys
import time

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


def dask_command(*arguments):
    """`dask ...` as docs/scale-out.md starts it: with this interpreter (a
    virtual environment's, or the one PYTHONPATH is set for), not whichever
    interpreter the `dask` script on the PATH names."""
    return [sys.executable, "-m", "dask", *arguments]


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=TIMEOUT / 4)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    """A client of a scheduler and 2 worker processes of 1 thread, started as
    a user starts them (`dask scheduler`, `dask worker`, meeting through a
    scheduler file) on the loopback interface, and stopped after the tests.

    A cluster whose workers cannot start keeps trying: past twice the timeout
    the test run ends, with the stacks of its threads on standard error.
    """
    faulthandler.dump_traceback_later(2 * TIMEOUT, exit=True)
    folder = tmp_path_factory.mktemp("dask")
    scheduler_file = folder / "scheduler.json"
    log = open(folder / "cluster.log", "wb")
    processes = []
    try:
        processes.append(subprocess.Popen(
            dask_command("scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                         "--scheduler-file", str(scheduler_file)),
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT))
        processes.append(subprocess.Popen(
            dask_command("worker", "--scheduler-file", str(scheduler_file), "--host", "127.0.0.1",
                         "--nworkers", "2", "--nthreads", "1", "--no-dashboard",
                         "--local-directory", str(folder)),
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT))
        deadline = time.monotonic() + TIMEOUT
        while not scheduler_file.exists():
            assert all(p.poll() is None for p in processes), (folder / "cluster.log").read_text()
            assert time.monotonic() < deadline, "the scheduler wrote no scheduler file"
            time.sleep(0.1)
        client = distributed.Client(scheduler_file=str(scheduler_file), timeout=TIMEOUT)
        try:
            client.wait_for_workers(2, timeout=TIMEOUT)
            yield client
        finally:
            client.close(timeout=TIMEOUT)
    finally:
        for process in reversed(processes):
            stop(process)
        log.close()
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


def test_the_ae3_reaches_every_partition():
    steels = random_steels(6, seed=3)
    frame = ferrokin.dask.batch(dd.from_pandas(steels, npartitions=2), ae3="andrews_short")
    pd.testing.assert_frame_equal(frame.compute(scheduler="sync"),
                                  ferrokin.batch(steels, ae3="andrews_short"))
