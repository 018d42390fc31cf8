"""The DataFrames hold what the ferrokin program writes, column for column and
to the bit."""

import numpy as np
import pandas as pd
import pytest

import ferrokin
from support import (STEELS, assert_same_table, bits, list_option, number_text, records,
                     steel_options)

TTT_OPTIONS = {"from_C": "--from", "to_C": "--to", "step_C": "--step",
               "fractions": "--fractions", "fraction_of": "--fraction-of"}
CCT_OPTIONS = {"start_C": "--start", "finish_C": "--finish", "cooling_times_s": "--times",
               "fractions": "--fractions", "fraction_of": "--fraction-of", "search": "--search",
               "max_step_K": "--max-step-K"}

TTT_REQUESTS = {
    "default": {},
    "fine-grid": dict(from_C=300.0, to_C=650.0, step_C=0.7, fractions=[0.05, 0.3, 0.999]),
    "cold": dict(from_C=-200.0, to_C=100.0, step_C=25.0, fractions=[0.5]),
    # Fractions of the specimen, the last above vmax in most steels.
    "of-specimen": dict(fraction_of="specimen", fractions=[0.01, 0.3, 0.8]),
}
CCT_REQUESTS = {
    "default": {},
    "custom": dict(start_C=900.0, finish_C=100.0, cooling_times_s=[50000.0, 5.0, 500.0],
                   fractions=[0.02, 0.2]),
    "exact-coarse": dict(search="exact", max_step_K=5.0, cooling_times_s=[1.0, 100.0, 3000.0]),
    "attainable-fine": dict(fraction_of="attainable", search="converged", max_step_K=0.7,
                            cooling_times_s=[30.0, 1000.0], fractions=[0.05, 0.9]),
}


def command_options(options, names):
    arguments = []
    for name, value in options.items():
        if isinstance(value, list):
            text = list_option(value)
        elif isinstance(value, str):
            text = value
        else:
            text = number_text(value)
        arguments += [names[name], text]
    return arguments


def expected_warnings(command, attrs):
    """The beginnings of the warnings the program gives before its summary,
    from what the diagram's attrs say."""
    if command == "ttt" and attrs["times_outside_plot"] > 0:
        return [f"ferrokin ttt: warning: the kinetic law gives {attrs['times_outside_plot']} "
                "times that are not positive or not finite"]
    if command == "cct" and not attrs["kinetics_in_range"]:
        return ["ferrokin cct: warning: the kinetic law gives times that are not positive"]
    return []


DIAGRAMS = {"ttt": (TTT_OPTIONS, TTT_REQUESTS), "cct": (CCT_OPTIONS, CCT_REQUESTS)}


@pytest.mark.parametrize("command, request_name", [
    (command, name) for command, (_, requests) in DIAGRAMS.items() for name in requests])
@pytest.mark.parametrize("steel_name", STEELS)
def test_diagram_is_the_programs_table(program, steel_name, command, request_name):
    names, requests = DIAGRAMS[command]
    options = requests[request_name]
    steel = ferrokin.Steel(**STEELS[steel_name])
    header, rows, err = program.table(command, *steel_options(steel),
                                      *command_options(options, names), "--csv", "-")
    df = getattr(steel, command)(**options)
    assert_same_table(df, header, rows)
    *warnings, summary = err.splitlines()
    assert summary == f"ferrokin {command}: {df.attrs['summary']}"
    expected = expected_warnings(command, df.attrs)
    assert len(warnings) == len(expected)
    for warning, beginning in zip(warnings, expected):
        assert warning.startswith(beginning), warning
    assert df.attrs["request"] == {**getattr(ferrokin._core, f"{command.upper()}_OPTIONS"),
                                   **options}


def random_steels(n, seed):
    """Steels across the limits, some with measured values."""
    random = np.random.default_rng(seed)
    steels = pd.DataFrame({
        "id": [f"s{i}" for i in range(n)],
        "C": random.uniform(0.05, 1.2, n),
        "Si": random.uniform(0.0, 2.0, n),
        "Mn": random.uniform(0.0, 3.0, n),
        "Ni": np.where(random.random(n) < 0.3, random.uniform(0.0, 4.0, n), 0.0),
        "Mo": random.uniform(0.0, 1.0, n),
        "Cr": np.where(random.random(n) < 0.5, random.uniform(0.0, 3.0, n), 0.0),
        "V": random.uniform(0.0, 0.3, n),
        "grain_size": random.uniform(5.0, 150.0, n),
    })
    steels["measured_Ms_C"] = np.where(random.random(n) < 0.5, random.uniform(200, 450, n), np.nan)
    steels["measured_Bs_C"] = np.where(random.random(n) < 0.5, random.uniform(350, 650, n), np.nan)
    return steels


def batch_file_text(steels):
    """The steels as a batch file: numbers that read back to the same doubles,
    missing values as empty fields."""
    lines = [",".join(steels.columns)]
    for row in steels.itertuples(index=False):
        fields = []
        for value in row:
            if isinstance(value, str):
                fields.append(value)
            elif pd.isna(value):
                fields.append("")
            else:
                fields.append(number_text(value))
        lines.append(",".join(fields))
    return "\n".join(lines) + "\n"


def test_batch_takes_the_ae3_as_the_program_does(program, tmp_path):
    steels = random_steels(6, seed=3)
    path = tmp_path / "steels.csv"
    path.write_text(batch_file_text(steels))
    done = program.run("batch", path, "--csv", "-", "--ae3", "paraequilibrium")
    header, rows = records(done.stdout)
    df = ferrokin.batch(steels, ae3="paraequilibrium")
    assert_same_table(df[header], header, rows)
    assert (df["Ae3_C"] != ferrokin.batch(steels)["Ae3_C"]).any()
    with pytest.raises(ValueError, match="^ae3: 'andrews' is neither 'andrews_extended'"):
        ferrokin.batch(steels, ae3="andrews")


@pytest.mark.parametrize("phases", ["all", "bainite"])
def test_batch_takes_the_phases_as_the_program_does(program, tmp_path, phases):
    steels = random_steels(6, seed=5)
    path = tmp_path / "steels.csv"
    path.write_text(batch_file_text(steels))
    done = program.run("batch", path, "--csv", "-", "--phases", phases)
    header, rows = records(done.stdout)
    df = ferrokin.batch(steels, phases=phases)
    assert_same_table(df[header], header, rows)
    assert ("Ae3_C" in header) == (phases == "all")


def test_batch_is_the_programs_table_with_refused_rows_in_place(program, tmp_path):
    steels = random_steels(300, seed=7)
    named = pd.DataFrame([dict(STEELS[name], id=name) for name in STEELS])
    steels = pd.concat([steels, named], ignore_index=True).fillna(
        {symbol: 0.0 for symbol in ferrokin.ELEMENTS})
    # Rows the library refuses, each for a reason of its own.
    steels = steels.astype({"Mn": object})
    steels.loc[10, "Mn"] = 4.0
    steels.loc[20, "grain_size"] = 0.0
    steels.loc[30, "C"] = 0.0
    steels.loc[40, "C"] = np.nan  # an empty Mn would be 0 wt%, an empty C is refused
    steels.loc[50, "Mn"] = "x"
    refused = [10, 20, 30, 40, 50]
    path = tmp_path / "steels.csv"
    path.write_text(batch_file_text(steels))

    done = program.run("batch", path, "--csv", "-", "--threads", "2", check=False)
    assert done.returncode == 1  # the refused rows
    header, rows = records(done.stdout)
    with pytest.warns(ferrokin.BatchWarning, match=f"{len(refused)} of {len(steels)} rows"):
        df = ferrokin.batch(steels)

    assert list(df.index) == list(steels.index)
    assert list(df["id"]) == list(steels["id"])
    computed = df.drop(index=refused)
    # The program leaves the refused rows out; the frame adds a status column
    # unless the program's table has one.
    assert header == [c for c in df.columns if c != "status" or "status" in header]
    assert_same_table(computed[header], header, rows)

    # Each refused row holds what the program says of its line (line 1 is the header).
    messages = {}
    for line in done.stderr.splitlines():
        if line.endswith(" (row skipped)"):
            place, message = line[len(f"ferrokin batch: {path}:"):].split(": ", 1)
            messages[int(place) - 2] = message[:-len(" (row skipped)")]
    assert messages == {i: df.loc[i, "status"] for i in refused}
    assert df.loc[refused, "Ms_C"].isna().all()

    # The TTT diagram's attrs are the batch's values for the same steel.
    for name in STEELS:
        attrs = ferrokin.Steel(**STEELS[name]).ttt().attrs
        row = df[df["id"] == name].iloc[0]
        for attr, column in [("Ms_C", "Ms_C"), ("Bs_C", "Bs_C"), ("nose_C", "nose_C"),
                             ("nose_t_s", "nose_t_0.01_s")]:
            if attrs[attr] is None:
                assert pd.isna(row[column])
            else:
                assert bits(attrs[attr]) == bits(row[column]), (name, attr)
        assert attrs["Bs_status"] == row["Bs_status"]
        no_result = attrs["Ms_C"] is None or attrs["Bs_no_result_at_C"] is not None
        assert row["Ms_status"] == attrs["Ms_status"]
        assert row["status"] == ("no_result" if no_result
                                 else "no_bainite" if attrs["Bs_status"] == "none"
                                 else "ok" if attrs["nose_C"] is not None else "no_nose")


HISTORY = pd.DataFrame({"time_s": [0.0, 5.0, 20.0, 60.0, 200.0, 200.0, 600.0, 1200.0],
                        "temperature_C": [850.0, 700.0, 520.0, 450.0, 420.5, 420.0, 300.0, 25.0]})


@pytest.mark.parametrize("phases", ["all", "bainite"])
@pytest.mark.parametrize("steel_name", ["0.4C-2Mn", "0.25C-SiMnMoV"])
def test_path_is_the_programs_table(program, tmp_path, steel_name, phases):
    absent = program.run("path", check=False).stderr
    if "'path' is not a command" in absent:
        pytest.skip(f"the program has no command 'path' yet ({absent.strip()})")
    steel = ferrokin.Steel(**STEELS[steel_name])
    path = tmp_path / "history.csv"
    summary = tmp_path / "summary.csv"
    HISTORY.to_csv(path, index=False)
    header, rows, _ = program.table("path", *steel_options(steel), path, "--csv", "-",
                                    "--phases", phases, "--summary", summary)
    df = ferrokin.path(steel, HISTORY["time_s"], HISTORY["temperature_C"],
                       name=rows[0][header.index("history")], phases=phases)
    assert_same_table(df, header, rows)
    end = pd.read_csv(summary).iloc[0]
    if phases == "all":
        # The hardness of the path's end, as the summary has it.
        assert df.attrs["hardness_status"] == end["hardness_status"] == "computed"
        assert bits(df.attrs["HV"]) == bits(end["HV"])
        assert bits(df.attrs["Vr_C_per_h"]) == bits(end["Vr_C_per_h"])
        sums = df[["ferrite_fraction", "pearlite_fraction", "bainite_fraction",
                   "martensite_fraction", "retained_austenite"]].sum(axis=1)
        assert (abs(sums - 1.0) < 1e-9).all()
    else:
        assert "ferrite_fraction" not in df.columns and "HV" not in df.attrs
        assert "HV" not in end.index
