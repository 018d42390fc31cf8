/*
 * Turns a table stored as rows of variant cells into a list of Python columns. Each column is
 * scanned twice: first to find which kinds of cell it holds, which settles the type of its array,
 * then to fill that array. Cells are reached by column number without a bounds check, so each row
 * needs at least as many cells as the table has column names.
 */
#include "tables.hpp"

#include <pybind11/numpy.h>

#include <limits>
#include <type_traits>
#include <variant>

namespace ferrokin::python {
namespace {

constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

enum class ColumnKind { real, whole, object };

// What the cells of column c hold, and whether any is empty.
std::pair<ColumnKind, bool> column_kind(const Table& table, std::size_t c) {
  bool reals = false;
  bool wholes = false;
  bool texts = false;
  bool empty = false;
  for (const std::vector<Table::Cell>& row : table.rows) {
    const Table::Cell& cell = row[c];
    reals = reals || std::holds_alternative<double>(cell);
    wholes = wholes || std::holds_alternative<std::int64_t>(cell);
    texts = texts || std::holds_alternative<std::string>(cell);
    empty = empty || std::holds_alternative<std::monostate>(cell);
  }
  // A column without rows, or with only empty cells, ends here too and becomes a real one.
  if (!wholes && !texts) {
    return {ColumnKind::real, empty};
  }
  // One real among whole numbers is enough to miss this case: the cells 1 and 2.5 make an object
  // column, so that the 1 stays an int.
  if (wholes && !reals && !texts) {
    return {ColumnKind::whole, empty};
  }
  return {ColumnKind::object, empty};
}

py::object cell_object(const Table::Cell& cell) {
  return std::visit(
      [](const auto& value) -> py::object {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return py::float_(kEmpty);
        } else {
          return py::cast(value);
        }
      },
      cell);
}

py::tuple column(const Table& table, std::size_t c) {
  const auto n = static_cast<py::ssize_t>(table.rows.size());
  const auto [kind, empty] = column_kind(table, c);
  py::object mask = py::none();
  py::object values;
  switch (kind) {
    case ColumnKind::real: {
      py::array_t<double> reals(n);
      double* out = reals.mutable_data();
      for (py::ssize_t i = 0; i < n; ++i) {
        const Table::Cell& cell = table.rows[static_cast<std::size_t>(i)][c];
        const double* value = std::get_if<double>(&cell);
        out[i] = value != nullptr ? *value : kEmpty;
      }
      values = std::move(reals);
      break;
    }
    case ColumnKind::whole: {
      py::array_t<std::int64_t> wholes(n);
      py::array_t<bool> missing(n);
      std::int64_t* out = wholes.mutable_data();
      bool* out_missing = missing.mutable_data();
      for (py::ssize_t i = 0; i < n; ++i) {
        const Table::Cell& cell = table.rows[static_cast<std::size_t>(i)][c];
        const std::int64_t* value = std::get_if<std::int64_t>(&cell);
        // The 0 only fills the slot; the mask is what tells it from a cell that holds 0.
        out[i] = value != nullptr ? *value : 0;
        out_missing[i] = value == nullptr;
      }
      values = std::move(wholes);
      // The mask is filled in any case but handed over only if the scan met an empty cell;
      // otherwise it stays None.
      if (empty) {
        mask = std::move(missing);
      }
      break;
    }
    case ColumnKind::object: {
      py::array objects(py::dtype("O"), std::vector<py::ssize_t>{n});
      auto** out = static_cast<PyObject**>(objects.mutable_data());
      for (py::ssize_t i = 0; i < n; ++i) {
        // The array starts with None in every slot; each takes over its cell.
        Py_XDECREF(out[i]);
        // release() gives up the reference without dropping it, so the array's slot becomes its
        // owner.
        out[i] = cell_object(table.rows[static_cast<std::size_t>(i)][c]).release().ptr();
      }
      values = std::move(objects);
      break;
    }
  }
  return py::make_tuple(table.columns[c], values, mask);
}

}  // namespace

py::list table_columns(const Table& table) {
  py::list columns;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    columns.append(column(table, c));
  }
  return columns;
}

}  // namespace ferrokin::python
