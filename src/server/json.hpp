#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <ferrokin/formats/table.hpp>

namespace ferrokin::server {

// Writes one JSON text, value by value; commas and colons are placed here.
// Reals in the shortest text that reads back to the same bits (round_trip_text,
// as the CSV files have them); a not-a-number or an infinity, which JSON
// cannot hold, is null.
// Text is written as UTF-8: a byte that is not part of a valid UTF-8 sequence
// becomes U+FFFD, so that the result is always valid JSON.
class JsonWriter {
 public:
  JsonWriter& begin_object() { return open('{'); }
  JsonWriter& end_object() { return close('}'); }
  JsonWriter& begin_array() { return open('['); }
  JsonWriter& end_array() { return close(']'); }
  JsonWriter& key(std::string_view name);

  JsonWriter& number(double value);
  JsonWriter& integer(std::int64_t value);
  JsonWriter& string(std::string_view text);
  JsonWriter& boolean(bool value);
  JsonWriter& null();
  // An empty cell is null; a real, a whole number or a text as above.
  JsonWriter& cell(const Table::Cell& cell);

  // key(name) followed by the value.
  JsonWriter& member(std::string_view name, double value) { return key(name).number(value); }
  JsonWriter& member(std::string_view name, std::string_view text) {
    return key(name).string(text);
  }

  // The text written so far.
  const std::string& text() const { return text_; }

 private:
  void separate();
  JsonWriter& open(char bracket);
  JsonWriter& close(char bracket);

  std::string text_;
  std::vector<bool> empty_;  // per open object or array: nothing in it yet
  bool after_key_ = false;
};

// {"columns": [...], "rows": [[...], ...]}: every column and every cell as the
// table holds it, in its order.
void write_table(JsonWriter& json, const Table& table);

}  // namespace ferrokin::server
