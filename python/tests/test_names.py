"""One name per quantity: the summaries of the TTT and CCT diagrams carry the
same names, with the same values to the bit, in the server's JSON (/api/ttt,
/api/cct), the Python attrs and the CSV files of `ferrokin batch` and
`ferrokin cct`; the names they had before stay beside them until the next
major version."""

import json
import math
import select
import subprocess
import urllib.parse
import urllib.request

import pytest

import ferrokin
from support import bits, records, steel_options

# Keys of the JSON that are no summary quantity: the steel asked for, the
# summary line, the table and the picture, the range searched for Bs.
NOT_SUMMARY = {"steel", "summary", "table", "svg", "Bs_range_C"}

# Old name -> new name, as each answer had them before (docs/architecture.md).
JSON_RENAMED = {"ttt": {"nose_time_s": "nose_t_0.01_s"}, "cct": {}}
PYTHON_RENAMED = {
    "ttt": {"nose_t_s": "nose_t_0.01_s", "shortest_t_s": "shortest_t_0.01_s",
            "ferrite_nose_t_s": "ferrite_nose_t_0.01_s",
            "pearlite_nose_t_s": "pearlite_nose_t_0.01_s", "Ae3_form": "ae3_form"},
    "cct": {"critical": "critical_kind", "critical_cooling_time_s": "critical_time_s",
            "Ae3_form": "ae3_form"},
}
# Kept whole in their old shape, beside the names that replace them.
JSON_KEPT = {"ttt": set(), "cct": {"product_criticals"}}

# A steel with a nose between Ms and Bs, and one without.
STEELS = {
    "nose": dict(C=0.3, Si=2.0, Ni=3.0, Mo=1.0, Cr=3.0, grain_size=50),
    "no-nose": dict(C=0.4, Mn=2.0, grain_size=50),
}


@pytest.fixture(scope="module")
def server(program):
    """The address of `ferrokin serve` on a free loopback port, stopped after."""
    process = subprocess.Popen([str(program.path), "serve", "--port", "0"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               stdin=subprocess.DEVNULL, text=True)
    try:
        ready, _, _ = select.select([process.stdout], [], [], 30)
        line = process.stdout.readline() if ready else ""
        prefix = "ferrokin serve: http://127.0.0.1:"
        assert line.startswith(prefix), f"the server did not start: {line!r}"
        yield "http://127.0.0.1:" + line[len(prefix):].split("/")[0].strip()
    finally:
        process.terminate()
        process.wait(timeout=30)


def answer(server, kind, steel):
    query = urllib.parse.urlencode({**steel.composition, "grain_size": steel.grain_size})
    with urllib.request.urlopen(f"{server}/api/{kind}?{query}", timeout=120) as reply:
        return json.loads(reply.read())


def same(a, b):
    """The same value: None and null alike, reals to the bit."""
    if a is None or b is None:
        return a is None and b is None
    if isinstance(a, float) or isinstance(b, float):
        return bits(float(a)) == bits(float(b))
    return a == b


def csv_value(text):
    if text == "":
        return None
    try:
        return float(text)
    except ValueError:
        return text


def summary_of(body, kind):
    return {key: value for key, value in body.items()
            if key not in NOT_SUMMARY | set(JSON_RENAMED[kind]) | JSON_KEPT[kind]}


@pytest.mark.parametrize("name", STEELS)
def test_json_and_python_name_every_summary_quantity_alike(server, name):
    steel = ferrokin.Steel(**STEELS[name])
    for kind, attrs in [("ttt", steel.ttt().attrs), ("cct", steel.cct().attrs)]:
        body = answer(server, kind, steel)
        summary = summary_of(body, kind)
        assert "Ms_C" in summary and "Bs_C" in summary and "Ae3_C" in summary
        for key, value in summary.items():
            assert key in attrs, f"{kind}: the JSON's {key} is no attr"
            assert same(attrs[key], value), f"{kind}: {key}: {attrs[key]!r} != {value!r}"
        # Every old name still answers, with the value of the new one.
        for old, new in JSON_RENAMED[kind].items():
            assert same(body[old], body[new]), f"{kind}: {old}"
        for old, new in PYTHON_RENAMED[kind].items():
            if new in attrs:
                assert same(attrs[old], attrs[new]), f"{kind}: {old}"
        # Every temperature the JSON writes names its unit.
        for key in summary:
            if key.endswith("_C") or key.startswith(("Ms", "Bs", "Ae")):
                assert key.endswith(("_C", "_status", "_K")), key


@pytest.mark.parametrize("name", STEELS)
def test_the_batch_file_names_the_quantities_as_the_diagrams_do(program, server, name,
                                                                 tmp_path):
    steel = ferrokin.Steel(**STEELS[name])
    path = tmp_path / "steels.csv"
    path.write_text("id," + ",".join(steel.composition) + ",grain_size\n" + "s," +
                    ",".join(repr(v) for v in steel.composition.values()) +
                    f",{steel.grain_size!r}\n")
    header, rows = records(program.run("batch", path, "--csv", "-", "--threads", "1").stdout)
    row = dict(zip(header, rows[0]))
    ttt = answer(server, "ttt", steel)
    cct = answer(server, "cct", steel)
    # The batch's own: the steel's id, the thermodynamics at the nose, the
    # hardness after its coolings, its status.
    batch_only = {"id", "nose_xto", "nose_xto400", "status"}
    shared = [column for column in header
              if column not in batch_only and not column.startswith(("HV_", "HRC_"))]
    assert {"Ms_C", "Bs_C", "nose_C", "nose_t_0.01_s", "Ae3_C",
            "critical_ferrite_1_time_s"} <= set(shared)
    for column in shared:
        body = ttt if column in ttt else cct
        assert column in body, f"the batch's {column} is in neither /api/ttt nor /api/cct"
        assert same(csv_value(row[column]), body[column]), column


def test_the_cct_file_and_the_frame_have_the_same_columns(program, server):
    steel = ferrokin.Steel(**STEELS["no-nose"])
    header, _ = records(program.run("cct", *steel_options(steel), "--csv", "-").stdout)
    assert header == answer(server, "cct", steel)["table"]["columns"]
    assert header == list(steel.cct().columns)
    # The per-cooling quantities the old product_criticals named alike.
    assert {"cooling_time_s", "cooling_rate_K_per_s", "t8_5_s"} <= set(header)


def test_the_limits_name_the_unit_of_each_temperature(server):
    with urllib.request.urlopen(f"{server}/api/limits", timeout=30) as reply:
        limits = json.loads(reply.read())
    assert limits["cct"]["start_C"] == limits["cct"]["start"] == 850.0
    assert limits["cct"]["finish_C"] == limits["cct"]["finish"] == 20.0
    assert limits["ttt"]["step_C"] == limits["ttt"]["step"] == 5.0
    assert limits["ttt"]["from_C"] is None and limits["ttt"]["to_C"] is None
    assert not math.isnan(limits["ttt"]["to_above_Bs_K"])
