#pragma once

#include <ostream>
#include <string_view>

#include "ferrokin/export.hpp"
#include "ferrokin/formats/table.hpp"

namespace ferrokin {

// Writes comma-separated records as RFC 4180 has them: CRLF after every
// record, a field quoted (its quotes doubled) only when it holds a comma, a
// quote, a CR or a LF. Reals in the shortest text that reads back to the same
// double (round_trip_text).
class FERROKIN_API CsvWriter {
 public:
  explicit CsvWriter(std::ostream& out) : out_(&out) {}

  void field(std::string_view text);
  void number(double value);  // round_trip_text
  void empty() { field({}); }
  void cell(const Table::Cell& cell);
  void end_record();

 private:
  std::ostream* out_;
  bool first_ = true;
};

// The table's header record, then its rows.
FERROKIN_API void write_csv(std::ostream& out, const Table& table);

// Only the rows (for a table written in parts after its header).
FERROKIN_API void write_csv_rows(std::ostream& out, const Table& table);

// The diagrams' tables as CSV.
FERROKIN_API void write_ttt_csv(std::ostream& out, const TttDiagram& diagram);
FERROKIN_API void write_cct_csv(std::ostream& out, const CctDiagram& diagram);

}  // namespace ferrokin
