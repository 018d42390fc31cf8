"""Per-element cost of steel.thermo over an array of 10^4 temperatures from
Python, against the same loop in C++ (bench_thermo_array).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_thermo.py [build/bench/bench_thermo_array]

Both take the best of several runs on one core; the Python figure includes
the conversion of the input and the DataFrame built from the result.
"""

import json
import subprocess
import sys
import timeit
from pathlib import Path

import numpy as np

import ferrokin

N = 10_000


def python_seconds_per_element():
    steel = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
    temperatures = np.linspace(200.0, 700.0, N)
    runs = timeit.repeat(lambda: steel.thermo(temperatures), number=5, repeat=7)
    return min(runs) / 5 / N


def cpp_seconds_per_element(program):
    done = subprocess.run([str(program), "--benchmark_format=json",
                           "--benchmark_repetitions=7", "--benchmark_min_time=0.2"],
                          capture_output=True, text=True, check=True)
    runs = [b for b in json.loads(done.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return min(b["real_time"] * scale[b["time_unit"]] for b in runs) / N


def main():
    default = Path(ferrokin.__file__).resolve().parents[2] / "bench" / "bench_thermo_array"
    program = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    python = python_seconds_per_element()
    cpp = cpp_seconds_per_element(program)
    print(f"steel.thermo over {N} temperatures: {python * 1e9:.0f} ns per element from Python, "
          f"{cpp * 1e9:.0f} ns in the C++ loop: {python / cpp:.3f} times")


if __name__ == "__main__":
    main()
