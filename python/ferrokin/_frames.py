"""The library's tables as pandas DataFrames, whatever their columns."""

from __future__ import annotations

from typing import Any, Optional, Sequence, Tuple

import numpy as np
import numpy.typing as npt
import pandas as pd

# A column as the module gives it: (name, values, mask of the empty cells or None).
Column = Tuple[str, npt.NDArray[Any], Optional[npt.NDArray[np.bool_]]]


def frame(columns: Sequence[Column], index: Any = None,
          attrs: Optional[dict[str, Any]] = None) -> pd.DataFrame:
    """A DataFrame from the (name, values, mask) columns the module gives.

    Reals keep their bits; empty cells are NaN, as pandas reads the same table
    from the program's CSV. Whole-number columns with empty cells become
    pandas' nullable Int64. Any column the library adds comes through as it is.
    """
    names = [name for name, _, _ in columns]
    data: dict[int, Any] = {}
    for position, (_, values, mask) in enumerate(columns):
        data[position] = values if mask is None else pd.arrays.IntegerArray(values, mask)
    result = pd.DataFrame(data, index=index, copy=False)
    result.columns = pd.Index(names, dtype=object)
    if attrs:
        result.attrs.update(attrs)
    return result


def reals(name: str, values: Any) -> npt.NDArray[np.float64]:
    """values as a float64 array, with a message naming the argument."""
    try:
        return np.asarray(values, dtype=float)
    except (TypeError, ValueError) as error:
        raise TypeError(f"{name}: {error}") from None


def one_dimensional(name: str, values: Any) -> npt.NDArray[np.float64]:
    array = reals(name, values)
    if array.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional, not of shape {array.shape}")
    return array
