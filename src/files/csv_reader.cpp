#include "files/csv_reader.hpp"

namespace ferrokin {

CsvText read_csv(std::string_view text) {
  CsvText result;
  std::int32_t line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // A line that holds nothing is no record.
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')) {
      i += text[i] == '\r' ? 2 : 1;
      ++line;
      continue;
    }
    CsvRecord record;
    record.line = line;
    std::string field;
    bool quoted = false;
    bool record_done = false;
    while (!record_done) {
      if (i == n) {
        if (quoted) {
          result.unterminated_quote_line = record.line;
          return result;
        }
        record.fields.push_back(std::move(field));
        break;
      }
      const char c = text[i];
      if (quoted) {
        if (c == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
          } else {
            quoted = false;
            ++i;
          }
          continue;
        }
        if (c == '\n') {
          ++line;
        }
        field += c;
        ++i;
        continue;
      }
      if (c == '"') {
        quoted = true;
        ++i;
      } else if (c == ',') {
        record.fields.push_back(std::move(field));
        field.clear();
        ++i;
      } else if (c == '\n' || (c == '\r' && i + 1 < n && text[i + 1] == '\n')) {
        record.fields.push_back(std::move(field));
        i += c == '\r' ? 2 : 1;
        ++line;
        record_done = true;
      } else {
        field += c;
        ++i;
      }
    }
    result.records.push_back(std::move(record));
  }
  return result;
}

}  // namespace ferrokin
