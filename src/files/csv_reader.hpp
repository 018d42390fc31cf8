#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ferrokin {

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

}  // namespace ferrokin
