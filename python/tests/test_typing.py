"""The package's public surface: every call names its parameters, annotated,
with a numpydoc docstring that gives the units of its temperatures and times;
the package is typed (py.typed, a stub of the extension) and a script using
it passes mypy --strict."""

import importlib.util
import inspect
import os
import re
import subprocess
import sys
import typing
from pathlib import Path

import pandas as pd
import pytest

import ferrokin
import ferrokin.dask
import ferrokin.plot
import ferrokin.starts
from ferrokin import _core
from ferrokin._arguments import named_options

PACKAGE = Path(ferrokin.__file__).resolve().parent
TYPING = Path(__file__).resolve().parent / "typing"
STEEL = ferrokin.Steel(C=0.4, Mn=2.0, grain_size=50)

# Every public callable and the units its docstring's Returns section names
# (temperatures, times and energies it gives back); a callable added to the
# package is added here.
RETURNS = {
    "ferrokin.Steel": (),
    "ferrokin.Steel.ms": ("C",),
    "ferrokin.Steel.thermo": ("C", "J/mol"),
    "ferrokin.Steel.isothermal_time": ("s",),
    "ferrokin.Steel.ttt": ("C", "s"),
    "ferrokin.Steel.cct": ("C", "s"),
    "ferrokin.Steel.path": ("C", "s"),
    "ferrokin.Steel.nucleation_start": ("C",),
    "ferrokin.Steel.jominy": ("s",),
    "ferrokin.jominy_band": ("s",),
    "ferrokin.path": ("C", "s"),
    "ferrokin.batch": ("C", "s"),
    "ferrokin.starts.nucleation_term": ("J/mol",),
    "ferrokin.starts.nucleation_start": ("C",),
    "ferrokin.plot.ttt": ("C", "s"),
    "ferrokin.plot.cct": ("C", "s"),
    "ferrokin.dask.batch": ("C", "s"),
    "ferrokin.value_status_text": (),
}
# Parameters holding temperatures or times whose names do not say so.
PARAMETER_UNITS = {"measured": ("C", "s")}
# The unit a name ending in _C, _K or _s holds.
SUFFIX_UNITS = {"_C": "C", "_K": "K", "_s": "s"}


def public_callables():
    """(qualified name, callable) of the public functions of the package's
    modules and the public methods of its classes; a class stands for its
    constructor."""
    found = {}
    for module in (ferrokin, ferrokin.starts, ferrokin.plot, ferrokin.dask):
        names = getattr(module, "__all__", None) or [
            name for name, value in vars(module).items()
            if not name.startswith("_") and inspect.isfunction(value)
            and value.__module__ == module.__name__]
        for name in names:
            value = getattr(module, name)
            if inspect.isfunction(value) or (inspect.isclass(value) and
                                             value.__init__ is not object.__init__ and
                                             not issubclass(value, (Exception, Warning, tuple))):
                found[f"{module.__name__}.{name}"] = value
    for name, value in vars(ferrokin.Steel).items():
        if not name.startswith("_") and inspect.isfunction(value):
            found[f"ferrokin.Steel.{name}"] = value
    return found


def sections(doc):
    """The numpydoc sections of a docstring: {heading: lines}, the summary under ""."""
    lines = inspect.cleandoc(doc).splitlines()
    result = {"": []}
    heading = ""
    for i, line in enumerate(lines):
        underline = lines[i + 1].strip() if i + 1 < len(lines) else ""
        if line.strip() and underline == "-" * len(line.strip()):
            heading = line.strip()
            result[heading] = []
        elif not (line.strip() and line.strip() == "-" * len(line.strip())):
            result[heading].append(line)
    return result


def entries(lines):
    """{name: (type, description)} of a Parameters, Returns or Attributes
    section ("a, b : float" gives both names the entry)."""
    found = {}
    for line in lines:
        if line.strip() and not line.startswith(" "):
            names, _, kind = line.partition(" : ")
            entry = (kind.strip() if kind else names.strip(), [])
            for name in names.split(","):
                found[name.strip()] = entry
        elif line.strip():
            entry[1].append(line.strip())
    return {name: (kind, " ".join(text)) for name, (kind, text) in found.items()}


def names_unit(text, unit):
    """Whether the text gives the unit as the docstrings do: "..., C", "(C)",
    "in C"."""
    return re.search(rf"(?:,\s+|\(|\bin\s+){re.escape(unit)}(?![\w/])", text) is not None


def units_of(name):
    units = PARAMETER_UNITS.get(name, ())
    return units + tuple(unit for suffix, unit in SUFFIX_UNITS.items() if name.endswith(suffix))


def test_every_public_callable_is_listed():
    assert sorted(public_callables()) == sorted(RETURNS)


@pytest.mark.parametrize("name", sorted(RETURNS))
def test_signature_annotated_without_catch_alls(name):
    call = public_callables()[name]
    function = call.__init__ if inspect.isclass(call) else call
    if hasattr(function, "__wrapped__"):
        # Only the wrapper that names the options in its message, which takes
        # the keywords the function does and no others.
        assert function.__code__ is named_options(lambda: None).__code__
    signature = inspect.signature(function)
    for parameter in signature.parameters.values():
        assert parameter.kind not in (parameter.VAR_KEYWORD, parameter.VAR_POSITIONAL), parameter
        if parameter.name != "self":
            assert parameter.annotation is not parameter.empty, parameter
    assert signature.return_annotation is not signature.empty
    # The annotations name types that exist.
    typing.get_type_hints(function)


@pytest.mark.parametrize("name", sorted(RETURNS))
def test_numpydoc_docstring_with_units(name):
    call = public_callables()[name]
    function = call.__init__ if inspect.isclass(call) else call
    parts = sections(call.__doc__)
    assert parts[""] and parts[""][0].strip(), "a summary line"
    signature = inspect.signature(function)
    parameters = {p.name: p for p in signature.parameters.values() if p.name != "self"}
    documented = entries(parts.get("Parameters", []))
    assert sorted(documented) == sorted(parameters)
    for parameter in parameters.values():
        kind, text = documented[parameter.name]
        assert kind and text, parameter.name
        if parameter.default is not parameter.empty:
            shown = repr(parameter.default)
            assert f"default {shown}" in kind or f"default {shown}".replace("'", '"') in kind, (
                f"{parameter.name}: the type line {kind!r} does not give the default {shown}")
        for unit in units_of(parameter.name):
            assert names_unit(text, unit), f"{parameter.name}: no unit {unit} in {text!r}"
    if inspect.isclass(call):
        return
    returns = " ".join(parts.get("Returns", []))
    assert returns.strip(), "a Returns section"
    for unit in RETURNS[name]:
        assert names_unit(returns, unit), f"Returns: no unit {unit} in {returns!r}"


def test_attributes_documented_with_units():
    attributes = entries(sections(ferrokin.Thermo.__doc__)["Attributes"])
    assert sorted(attributes) == sorted(ferrokin.Thermo._fields)
    for name, (_, text) in attributes.items():
        for unit in units_of(name) + (("J/mol",) if name.endswith("_J_per_mol") else ()):
            assert names_unit(text, unit), f"{name}: no unit {unit} in {text!r}"
    fields = ferrokin.Thermo._fields
    assert typing.get_type_hints(ferrokin.Thermo) == {
        name: str if name == "status" else float for name in fields}
    for symbol in ferrokin.ELEMENTS:
        assert getattr(ferrokin.Steel, symbol).__doc__.endswith(", wt%")
    assert "micrometres" in ferrokin.Steel.grain_size.__doc__
    assert "wt%" in ferrokin.Steel.composition.__doc__


@pytest.mark.parametrize("call, defaults", [
    (ferrokin.Steel.ttt, _core.TTT_OPTIONS),
    (ferrokin.Steel.cct, _core.CCT_OPTIONS),
    (ferrokin.Steel.path, {"name": "history", **_core.PATH_OPTIONS}),
    (ferrokin.path, {"name": "history", **_core.PATH_OPTIONS}),
])
def test_options_named_with_the_library_defaults(call, defaults):
    """The keywords are the library's options in its order, defaulting to its
    defaults: a call without them computes what it did with none given."""
    options = {p.name: p.default for p in inspect.signature(call).parameters.values()
               if p.kind is p.KEYWORD_ONLY}
    assert list(options) == list(defaults)
    shown = {name: list(value) if isinstance(value, tuple) else value
             for name, value in options.items()}
    assert shown == defaults
    assert all(type(shown[name]) is type(value) for name, value in defaults.items())


@pytest.mark.parametrize("call, message", [
    (lambda: STEEL.cct(maxstep_K=1.0), "Steel.cct() got an unexpected keyword argument "
     "'maxstep_K' (its options are start_C, finish_C, cooling_times_s, fractions, "
     "fraction_of, search, max_step_K, phases, ae3)"),
    (lambda: STEEL.path([0], [800], phase="bainite"), "Steel.path() got an unexpected keyword "
     "argument 'phase' (its options are name, search, max_step_K, substeps, phases, ae3)"),
    (lambda: ferrokin.path(STEEL, [0], [800], steps=2), "path() got an unexpected keyword "
     "argument 'steps' (its options are name, search, max_step_K, substeps, phases, ae3)"),
])
def test_an_unknown_option_is_refused_naming_the_options(call, message):
    with pytest.raises(TypeError, match=f"^{re.escape(message)}$"):
        call()


def test_the_functions_kept_give_what_the_methods_give():
    times, temperatures = [0.0, 30.0, 90.0], [850.0, 500.0, 300.0]
    pd.testing.assert_frame_equal(ferrokin.path(STEEL, times, temperatures, max_step_K=1.0),
                                  STEEL.path(times, temperatures, max_step_K=1.0))
    nose = ferrokin.Steel(C=0.36, Si=2.2, Mn=1.0, Ni=0.2, Mo=0.75, grain_size=130)
    for steel in (STEEL, nose):
        assert ferrokin.starts.nucleation_start(steel) == steel.nucleation_start()
    with pytest.raises(TypeError, match="is not a ferrokin.Steel"):
        ferrokin.starts.nucleation_start(STEEL.composition)


def test_the_package_is_typed():
    """The marker and the stub lie in the package imported, whichever way it
    was laid out (the build folder or an installation)."""
    assert (PACKAGE / "py.typed").is_file()
    assert (PACKAGE / "_core.pyi").is_file()


def mypy(*arguments, cwd):
    if importlib.util.find_spec("mypy") is None:
        pytest.skip("mypy is not installed (Debian: python3-mypy)")
    # The package as imported: from the build folder or where it was installed.
    found = [str(PACKAGE.parent), *filter(None, [os.environ.get("PYTHONPATH")])]
    environment = dict(os.environ, MYPYPATH=str(PACKAGE.parent), PYTHONPATH=os.pathsep.join(found))
    return subprocess.run([sys.executable, "-m", *arguments], cwd=cwd, env=environment,
                          capture_output=True, text=True, timeout=120)


def test_a_script_passes_mypy_strict(tmp_path):
    done = mypy("mypy", "--config-file", str(TYPING / "mypy.ini"), "--cache-dir",
                str(tmp_path / "cache"), str(TYPING / "consumer.py"), cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


def test_mypy_refuses_what_the_annotations_refuse(tmp_path):
    script = TYPING / "misuse.py"
    done = mypy("mypy", "--config-file", str(TYPING / "mypy.ini"), "--cache-dir",
                str(tmp_path / "cache"), "--show-error-codes", str(script), cwd=tmp_path)
    expected = {(number, line.split("# ")[1])
                for number, line in enumerate(script.read_text().splitlines(), 1)
                if "  # " in line}
    found = {(int(number), code) for number, code in
             re.findall(r"misuse\.py:(\d+): error: .*\[([\w-]+)\]$", done.stdout, re.M)}
    assert found == expected, done.stdout + done.stderr


def test_the_stub_matches_the_extension(tmp_path):
    """Every name of ferrokin._core is in the stub and every name of the stub
    in the module, of the kind the stub says."""
    done = mypy("mypy.stubtest", "--mypy-config-file", str(TYPING / "mypy.ini"), "--allowlist",
                str(TYPING / "stubtest_allowlist.txt"), "ferrokin._core", cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


# Names of numbers in the attrs that are no temperature, time or rate: counts,
# indices, mole fractions and the fractions asked for.
UNITLESS_ATTRS = {"times_outside_plot", "critical_row", "fractions"}


def _numbers(attrs, prefix=""):
    """(name, value) of every number in attrs, nested dicts and tuples included."""
    for name, value in attrs.items():
        if isinstance(value, dict):
            yield from _numbers(value, f"{name}.")
        elif isinstance(value, (tuple, list)) and value and isinstance(value[0], float):
            yield f"{prefix}{name}", value[0]
        elif isinstance(value, float) and not isinstance(value, bool):
            yield f"{prefix}{name}", value


@pytest.mark.parametrize("call", ["ttt", "cct", "path"])
def test_every_number_of_the_attrs_names_its_unit(call):
    """A temperature ends in _C or _K, a time in _s, a rate in _per_s or _per_h;
    the hardness is HV or HRC."""
    steel = ferrokin.Steel(C=0.3, Si=2.0, Ni=3.0, Mo=1.0, Cr=3.0, grain_size=50)
    df = steel.path([0, 20, 200], [850, 500, 20]) if call == "path" else getattr(steel, call)()
    units = ("_C", "_K", "_s", "_per_s", "_per_h", "HV", "HRC")
    for name, _ in _numbers(df.attrs):
        last = name.split(".")[-1]
        assert last in UNITLESS_ATTRS or last.endswith(units), f"{call}: {name} names no unit"
