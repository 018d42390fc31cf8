import os
import shutil
from pathlib import Path

import matplotlib
import pytest

import ferrokin
from support import Program

# Plots are drawn without a display.
matplotlib.use("Agg")


@pytest.fixture(scope="session")
def program():
    """The ferrokin program: FERROKIN_PROGRAM, else the one of the build folder
    the package is imported from, else the one on the PATH."""
    named = os.environ.get("FERROKIN_PROGRAM")
    if named:
        if not Path(named).is_file():
            pytest.fail(f"FERROKIN_PROGRAM: {named} does not exist")
        return Program(Path(named))
    # In a build folder the program lies at src/ferrokin beside python/ferrokin.
    built = Path(ferrokin.__file__).resolve().parents[2] / "src" / "ferrokin"
    if built.is_file():
        return Program(built)
    found = shutil.which("ferrokin")
    if found is None:
        pytest.skip("the ferrokin program is not built (FERROKIN_PROGRAM names it)")
    return Program(Path(found))
