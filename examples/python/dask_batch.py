"""A batch file computed on a running Dask cluster, checked against
ferrokin.batch on this machine.

    python examples/python/dask_batch.py SCHEDULER_FILE STEELS.csv

connects to the scheduler that wrote SCHEDULER_FILE (`dask scheduler
--scheduler-file ...`), waits for its workers, computes the steels partition by
partition with ferrokin.dask.batch, and prints the results once they equal, to
the bit, those of ferrokin.batch in this process; otherwise it stops with
status 1.
"""

import sys
import time
from pathlib import Path

import dask.dataframe as dd
import numpy as np
import pandas as pd
from distributed import Client

import ferrokin
import ferrokin.dask

TIMEOUT = 120  # s, for the scheduler and its workers to start and to compute


def main(scheduler_file, steels_file):
    deadline = time.monotonic() + TIMEOUT
    while not scheduler_file.exists():  # the scheduler writes it once it listens
        if time.monotonic() > deadline:
            sys.exit(f"{scheduler_file}: no scheduler wrote it in {TIMEOUT} s")
        time.sleep(0.1)
    steels = pd.read_csv(steels_file)
    with Client(scheduler_file=str(scheduler_file), timeout=TIMEOUT) as client:
        client.wait_for_workers(1, timeout=TIMEOUT)
        lazy = ferrokin.dask.batch(dd.from_pandas(steels, npartitions=3, sort=False))
        results = client.compute(lazy).result(timeout=TIMEOUT)
        workers = len(client.scheduler_info()["workers"])
    expected = ferrokin.batch(steels)
    pd.testing.assert_frame_equal(results, expected, check_exact=True)
    for column in expected.columns:
        if expected[column].dtype == np.float64:
            if not (results[column].to_numpy().view(np.uint64)
                    == expected[column].to_numpy().view(np.uint64)).all():
                sys.exit(f"{column}: the cluster's results differ from ferrokin.batch")
    print(results.to_string(index=False))
    print(f"{len(results)} steels on {workers} workers: the same as ferrokin.batch, to the bit")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(Path(sys.argv[1]), Path(sys.argv[2]))
