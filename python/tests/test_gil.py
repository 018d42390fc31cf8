"""The module's loops release the GIL: another Python thread runs while they
compute.

The witness is exact rather than timed: with a switch interval far longer than
the call, a thread that holds the GIL is never made to give it up, so the
counter of the other thread cannot move between the computing thread's two
readings unless the call itself lets go of the GIL. The module's calls are
made directly, so that nothing of numpy or pandas around them (which may
release the GIL on its own) takes part.
"""

import sys
import threading
import time

import numpy as np
import pytest

import ferrokin
from ferrokin import _core

STEEL = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)
N = 250_000  # temperatures: about a second of thermodynamics


def thermo():
    _core.thermo(STEEL._core, np.linspace(200.0, 700.0, N))


def isothermal_time():
    _core.isothermal_time(STEEL._core, np.linspace(200.0, 450.0, N // 5), np.full(N // 5, 0.5))


def batch():
    n = 2_000
    values = np.zeros((n, len(ferrokin.ELEMENTS) + 3))
    values[:, 0] = np.linspace(0.1, 0.8, n)
    values[:, len(ferrokin.ELEMENTS)] = 50.0
    values[:, len(ferrokin.ELEMENTS) + 1:] = np.nan
    _core.batch([str(i) for i in range(n)], values, [None] * n, False, 1)


def path():
    _core.path(STEEL._core, np.linspace(0.0, 1e4, 20_000), np.linspace(850.0, 100.0, 20_000),
               "history")


def cct():
    _core.cct(STEEL._core, cooling_times_s=list(np.geomspace(1.0, 1e5, 100)))


def counter_moved_during(call):
    """How far another thread's counter moved while `call` ran."""
    state = {"counter": 0}
    seen = {}
    done = threading.Event()

    def compute():
        try:
            before = state["counter"]
            call()
            seen["moved"] = state["counter"] - before
        except BaseException as error:  # handed to the test below
            seen["error"] = error
        finally:
            done.set()

    interval = sys.getswitchinterval()
    sys.setswitchinterval(100.0)
    try:
        worker = threading.Thread(target=compute)
        worker.start()
        while not done.is_set():
            state["counter"] += 1
            time.sleep(0.0005)
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    if "error" in seen:
        raise seen["error"]
    return seen["moved"]


@pytest.mark.parametrize("call", [thermo, isothermal_time, batch, path, cct])
def test_another_thread_runs_while_the_module_computes(call):
    assert counter_moved_during(call) > 0


def test_the_witness_sees_a_call_that_holds_the_gil():
    def holds_the_gil():
        end = time.perf_counter() + 0.5
        while time.perf_counter() < end:
            pass

    assert counter_moved_during(holds_the_gil) == 0
