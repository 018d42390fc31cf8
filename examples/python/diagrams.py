"""TTT and CCT diagrams of a 0.4 C 0.2 Si 0.7 Mn 1.8 Ni 0.25 Mo 0.8 Cr steel
as PNG files, drawn with matplotlib.

    /usr/bin/python3 examples/python/diagrams.py [FOLDER]

writes FOLDER/ttt.png and FOLDER/cct.png (980 x 620 pixels; FOLDER defaults to
the current one) and prints what the diagrams found.
"""

import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")

import ferrokin  # noqa: E402  (after the backend is chosen)
import ferrokin.plot  # noqa: E402

DPI = 100


def main(folder):
    folder.mkdir(parents=True, exist_ok=True)
    steel = ferrokin.Steel(C=0.4, Si=0.2, Mn=0.7, Ni=1.8, Mo=0.25, Cr=0.8, grain_size=30)
    for name, diagram, draw in [("ttt", steel.ttt(), ferrokin.plot.ttt),
                                ("cct", steel.cct(), ferrokin.plot.cct)]:
        ax = draw(diagram)
        path = folder / f"{name}.png"
        ax.figure.savefig(path, dpi=DPI)
        print(f"{path}: {diagram.attrs['summary']}")


if __name__ == "__main__":
    main(Path(sys.argv[1]) if len(sys.argv) > 1 else Path("."))
