"""The types the package's calls take, for their annotations, and the message
for a keyword a call does not take."""

import functools
import inspect
from typing import Any, Callable, Literal, Sequence, TypeVar, Union, cast

import numpy as np
import numpy.typing as npt
import pandas as pd

# Numbers one after another: a sequence, a one-dimensional array or a Series.
Reals = Union[Sequence[float], npt.NDArray[np.floating[Any]], pd.Series]
# Numbers of any shape numpy turns into float64 (a scalar included).
RealsLike = npt.ArrayLike
# What the fractions of a diagram are fractions of.
FractionOf = Literal["attainable", "specimen"]
# How a cooling step's fraction is found: "converged", or "exact" (the
# dialogue programs' searches).
Search = Literal["converged", "exact"]
# The products a thermal history follows: every one, or the bainite alone.
Phases = Literal["all", "bainite"]
# The Ae3 below which ferrite forms (docs/phases.md).
Ae3Form = Literal["andrews_extended", "andrews_short", "paraequilibrium"]

_Call = TypeVar("_Call", bound=Callable[..., Any])


def named_options(call: _Call) -> _Call:
    """call as it is, but a keyword it does not take is a TypeError that lists
    the keywords it does, as the options of a command are listed."""
    parameters = inspect.signature(call).parameters
    options = [p.name for p in parameters.values() if p.kind is inspect.Parameter.KEYWORD_ONLY]

    @functools.wraps(call)
    def checked(*args: Any, **kwargs: Any) -> Any:
        for name in kwargs:
            if name not in parameters:
                raise TypeError(f"{call.__qualname__}() got an unexpected keyword argument "
                                f"'{name}' (its options are {', '.join(options)})")
        return call(*args, **kwargs)

    return cast(_Call, checked)
