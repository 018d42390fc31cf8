/*
 * Writes tables as CSV. The writer keeps one piece of state, whether the next field is the first
 * of its record, which decides on the comma and is reset by end_record, so each record must be
 * closed before the next begins. The diagram functions build their table and pass it to write_csv.
 */
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/model/text.hpp>

#include <cmath>
#include <type_traits>

namespace ferrokin {

void CsvWriter::field(std::string_view text) {
  if (!first_) {
    *out_ << ',';
  }
  first_ = false;
  // Only text holding a comma, quote or line break is quoted, and quotes inside are doubled: a"b
  // becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    *out_ << text;
    return;
  }
  *out_ << '"';
  for (const char c : text) {
    if (c == '"') {
      *out_ << '"';
    }
    *out_ << c;
  }
  *out_ << '"';
}

void CsvWriter::number(double value) {
  // Not-a-number is no result: an empty cell, whose row's status says why.
  if (std::isnan(value)) {
    empty();
    return;
  }
  field(round_trip_text(value));
}

void CsvWriter::end_record() {
  *out_ << "\r\n";
  first_ = true;
}

void CsvWriter::cell(const Table::Cell& cell) {
  // The type of the cell is settled at compile time in each branch; the last branch takes the text
  // alternative.
  std::visit(
      [this](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          empty();
        } else if constexpr (std::is_same_v<T, double>) {
          number(value);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          field(std::to_string(value));
        } else {
          field(value);
        }
      },
      cell);
}

// Leaves out the header, so rows can follow a header that is already written.
void write_csv_rows(std::ostream& out, const Table& table) {
  CsvWriter csv(out);
  for (const std::vector<Table::Cell>& row : table.rows) {
    for (const Table::Cell& cell : row) {
      csv.cell(cell);
    }
    csv.end_record();
  }
}

void write_csv(std::ostream& out, const Table& table) {
  CsvWriter csv(out);
  for (const std::string& column : table.columns) {
    csv.field(column);
  }
  csv.end_record();
  // This uses a writer of its own, which fits because the header record is closed.
  write_csv_rows(out, table);
}

void write_ttt_csv(std::ostream& out, const TttDiagram& diagram) {
  write_csv(out, ttt_table(diagram));
}

void write_cct_csv(std::ostream& out, const CctDiagram& diagram) {
  write_csv(out, cct_table(diagram));
}

}  // namespace ferrokin
