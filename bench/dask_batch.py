"""Throughput of batches of steels: ferrokin.dask.batch on a LocalCluster of
1, 2 and 4 worker processes (one thread each) against `ferrokin batch` and
ferrokin.batch on the same cores.

    PYTHONPATH=build/python /usr/bin/python3 bench/dask_batch.py [--steels N] [--cores 0,1,2,3]
                                                           [--phases all|bainite]

Each run is pinned to the first n of the given cores (the workers inherit the
pinning); the cluster's start is timed apart from the computation. Prints one
line per run with the steels per second. --phases bainite times the bainite
alone (every product, the default, costs some hundred times more a steel).
"""

import argparse
import os
import subprocess
import tempfile
import time
from pathlib import Path

import dask.dataframe as dd
import distributed
import numpy as np
import pandas as pd

import ferrokin
import ferrokin.dask

WORKERS = (1, 2, 4)
PARTITIONS_PER_WORKER = 8


def steels(n, seed=5):
    random = np.random.default_rng(seed)
    return pd.DataFrame({
        "id": [f"s{i}" for i in range(n)],
        "C": random.uniform(0.05, 1.2, n), "Si": random.uniform(0.0, 2.0, n),
        "Mn": random.uniform(0.0, 3.0, n), "Ni": random.uniform(0.0, 4.0, n),
        "Mo": random.uniform(0.0, 1.0, n), "Cr": random.uniform(0.0, 3.0, n),
        "V": random.uniform(0.0, 0.3, n), "grain_size": random.uniform(5.0, 150.0, n),
    })


def write_batch_file(frame, path):
    with open(path, "w") as out:
        out.write(",".join(frame.columns) + "\n")
        for row in frame.itertuples(index=False):
            out.write(",".join(v if isinstance(v, str) else repr(float(v)) for v in row) + "\n")


def report(what, cores, n, seconds, extra=""):
    print(f"{what:<28} {len(cores)} cores {n / seconds:9.0f} steels/s  ({seconds:6.2f} s){extra}",
          flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--steels", type=int, default=100_000)
    parser.add_argument("--cores", default=",".join(map(str, sorted(os.sched_getaffinity(0)))))
    parser.add_argument("--phases", choices=("all", "bainite"), default="all")
    parser.add_argument("--program", default=str(
        Path(ferrokin.__file__).resolve().parents[2] / "src" / "ferrokin"))
    arguments = parser.parse_args()
    all_cores = [int(c) for c in arguments.cores.split(",")]
    frame = steels(arguments.steels)

    with tempfile.TemporaryDirectory() as scratch:
        batch_file = Path(scratch) / "steels.csv"
        write_batch_file(frame, batch_file)
        for workers in WORKERS:
            if workers > len(all_cores):
                break
            cores = all_cores[:workers]
            pinned = ",".join(map(str, cores))

            start = time.perf_counter()
            subprocess.run(["taskset", "-c", pinned, arguments.program, "batch", str(batch_file),
                            "--threads", str(workers), "--phases", arguments.phases, "--csv",
                            os.devnull], check=True)
            report("ferrokin batch", cores, len(frame), time.perf_counter() - start)

            os.sched_setaffinity(0, cores)
            start = time.perf_counter()
            expected = ferrokin.batch(frame, threads=workers, phases=arguments.phases)
            report("ferrokin.batch", cores, len(frame), time.perf_counter() - start)

            start = time.perf_counter()
            with distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                          processes=True, dashboard_address=None) as cluster, \
                    distributed.Client(cluster) as client:
                started = time.perf_counter() - start
                partitions = PARTITIONS_PER_WORKER * workers
                lazy = ferrokin.dask.batch(dd.from_pandas(frame, npartitions=partitions),
                                           phases=arguments.phases)
                start = time.perf_counter()
                result = client.compute(lazy).result()
                seconds = time.perf_counter() - start
            same = result.equals(expected)
            report("ferrokin.dask.batch", cores, len(frame), seconds,
                   f"  {partitions} partitions, cluster start {started:.1f} s, "
                   f"{'same results' if same else 'RESULTS DIFFER'}")
            os.sched_setaffinity(0, all_cores)


if __name__ == "__main__":
    main()
