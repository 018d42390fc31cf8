#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ferrokin::diagrams {

// Writes comma-separated records as RFC 4180 has them: CRLF after every
// record, a field quoted (its quotes doubled) only when it holds a comma, a
// quote, a CR or a LF.
class CsvWriter {
 public:
  explicit CsvWriter(std::ostream& out) : out_(&out) {}

  void field(std::string_view text);
  void number(double value);  // 17 significant digits
  void empty() { field({}); }
  void end_record();

 private:
  std::ostream* out_;
  bool first_ = true;
};

// One record read from a CSV text, with the line it starts on (from 1).
struct CsvRecord {
  std::int32_t line = 0;
  std::vector<std::string> fields;
};

// What reading a CSV text gave: its records and, when the text is not CSV
// (a quote left open), the line of the fault.
struct CsvText {
  std::vector<CsvRecord> records;
  std::int32_t unterminated_quote_line = 0;  // 0: none
};

// Splits a CSV text into records: fields separated by commas, records by LF or
// CRLF, quoted fields as RFC 4180 has them (they may hold commas, doubled
// quotes and line breaks). Lines that hold nothing at all are skipped.
CsvText read_csv(std::string_view text);

}  // namespace ferrokin::diagrams
