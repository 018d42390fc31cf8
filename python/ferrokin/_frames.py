"""The library's tables as pandas DataFrames, whatever their columns."""

import numpy as np
import pandas as pd


def frame(columns, index=None, attrs=None):
    """A DataFrame from the (name, values, mask) columns the module gives.

    Reals keep their bits; empty cells are NaN, as pandas reads the same table
    from the program's CSV. Whole-number columns with empty cells become
    pandas' nullable Int64. Any column the library adds comes through as it is.
    """
    names = [name for name, _, _ in columns]
    data = {}
    for position, (_, values, mask) in enumerate(columns):
        data[position] = values if mask is None else pd.arrays.IntegerArray(values, mask)
    result = pd.DataFrame(data, index=index, copy=False)
    result.columns = pd.Index(names, dtype=object)
    if attrs:
        result.attrs.update(attrs)
    return result


def reals(name, values):
    """values as a float64 array, with a message naming the argument."""
    try:
        return np.asarray(values, dtype=float)
    except (TypeError, ValueError) as error:
        raise TypeError(f"{name}: {error}") from None


def one_dimensional(name, values):
    array = reals(name, values)
    if array.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional, not of shape {array.shape}")
    return array
