"""Builds the extension module ferrokin._core with the project's CMake build.

The module is configured for the interpreter that runs the build, with every
other part of the project left out, and built with the project's own flags
(-ffp-contract=off and the rest), so that it computes the bits the programs
do. The package metadata is in pyproject.toml.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(ferrokin VERSION ([0-9.]+)", text).group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        build = Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build),
                        f"-DPython3_EXECUTABLE={sys.executable}",
                        "-DFERROKIN_BUILD_PYTHON=ON", "-DFERROKIN_REQUIRE_ALL=ON",
                        "-DFERROKIN_BUILD_TESTS=OFF", "-DFERROKIN_BUILD_CLI=OFF",
                        "-DFERROKIN_BUILD_BENCH=OFF", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                       check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(len(os.sched_getaffinity(0)))
        subprocess.run(["cmake", "--build", str(build), "--target", "ferrokin_python",
                        "--parallel", jobs], check=True)
        built = build / "python" / "ferrokin" / target.name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        # The debug information is for the build folder; the code stays as built.
        if shutil.which("strip"):
            subprocess.run(["strip", "--strip-debug", str(target)], check=True)


# Where the project lives; shown by `pip show` as its Home-page.
HOME_PAGE = "https://ferrokin.example/"

setup(
    version=project_version(),
    url=HOME_PAGE,
    ext_modules=[CMakeExtension("ferrokin._core")],
    cmdclass={"build_ext": CMakeBuild},
    # Out of the way of the CMake build folder `build`.
    options={"build": {"build_base": "build-python"}},
)
