#!/usr/bin/python3
"""The rows validate.py leaves out because the model gives no result for them.

Plain carbon steels across the carbon where the Ms fit breaks down, run the way
validate.py runs a table's rows: each must be judged a result or not by the
test that applies to it, so that no number that is not a prediction reaches
the statistics and no prediction is left out.

    PYTHONPATH=build/python /usr/bin/python3 validation/no_result_test.py
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import ferrokin  # noqa: E402
import validate  # noqa: E402

# (carbon wt%, manganese wt%, the words of the reason that must say no result,
# or None for a result)
CASES = (
    (0.4, 2.0, None),
    (1.2, 0.0, None),                          # low, but where the fit still holds
    (1.6, 0.0, "Ms lies below -200 C"),        # about -229 C, on the way down to the floor
    (1.8, 0.0, "only below absolute zero"),    # the floor
    (2.0, 0.0, "does not fall with the temperature"),  # past the slope's zero: +2812 C
)


def verdicts():
    rows = []
    for carbon, manganese, _ in CASES:
        values = {symbol: 0.0 for symbol in ferrokin.ELEMENTS}
        values.update(C=carbon, Mn=manganese)
        rows.append(validate.Row(f"{carbon:g} C {manganese:g} Mn", {}, values))
    results = validate.batch_of(rows, validate.GRAIN_SIZE)
    return [(row.id, float(ms), validate.ms_no_result(status))
            for row, ms, status in zip(rows, results["Ms_C"], results["Ms_status"])]


def main():
    faults = []
    for (steel, ms, verdict), (_, _, expected) in zip(verdicts(), CASES):
        if expected is None and verdict is not None:
            faults.append(f"{steel}: Ms {ms!r} C is a result, judged: {verdict}")
        elif expected is not None and (verdict is None or expected not in verdict):
            faults.append(f"{steel}: Ms {ms!r} C must be no result by '{expected}', "
                          f"judged: {verdict}")
    if validate.ms_no_result("not_a_number") is None:
        faults.append("an Ms that is not a number is judged a result")
    # The values outside the limits, below and above apart.
    carbon_limits = ferrokin.COMPOSITION_LIMITS["C"]
    for values, expected in (([0.0, 2.25, 2.08], "0 and 2.08 to 2.25"), ([2.5], "2.5"),
                             ([0.0], "0"), ([0.4, 0.11], "0.11 to 0.4")):
        text = validate.value_range(values, carbon_limits if expected != "0.11 to 0.4" else None)
        if text != expected:
            faults.append(f"value_range({values}): '{text}', not '{expected}'")
    for fault in faults:
        print("no_result_test: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
