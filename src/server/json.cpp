/*
 * Builds JSON text by appending to one string, with no tree in between. Each value and key first
 * passes through separate, which decides on a comma from two pieces of state: a stack with one
 * flag per open bracket, and a mark that a key was just written. Nesting is not checked, so
 * callers must pair each begin with its end and follow each key with one value.
 */
#include "server/json.hpp"
#include "shared/utf8.hpp"

#include <cmath>
#include <type_traits>
#include <variant>

#include <ferrokin/model/text.hpp>

namespace ferrokin::server {
namespace {

void append_quoted(std::string& out, std::string_view raw) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Bytes that are not UTF-8 become U+FFFD, so that every answer is JSON.
  const std::string text = valid_utf8(raw);
  out += '"';
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += byte;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += byte;
    }
  }
  out += '"';
}

}  // namespace

// A value right after a key takes no comma, as the key already placed it. Otherwise a comma is due
// unless the innermost bracket is still empty; at the top level nothing is added.
void JsonWriter::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!empty_.empty()) {
    if (!empty_.back()) {
      text_ += ',';
    }
    empty_.back() = false;
  }
}

JsonWriter& JsonWriter::open(char bracket) {
  // Runs before the push, so that the comma and the flag belong to the enclosing bracket.
  separate();
  text_ += bracket;
  empty_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  text_ += bracket;
  empty_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  append_quoted(text_, name);
  text_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  if (!std::isfinite(value)) {
    // Returns before separate, because null calls it itself; a second call would add a stray
    // comma.
    return null();
  }
  separate();
  text_ += round_trip_text(value);
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
  separate();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  separate();
  append_quoted(text_, text);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  text_ += "null";
  return *this;
}

JsonWriter& JsonWriter::cell(const Table::Cell& cell) {
  return std::visit(
      [this](const auto& value) -> JsonWriter& {
        using T = std::decay_t<decltype(value)>;
        // Dispatch is by exact type, so whatever is not empty, real or whole goes to string and
        // must convert to a string_view.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return null();
        } else if constexpr (std::is_same_v<T, double>) {
          return number(value);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return integer(value);
        } else {
          return string(value);
        }
      },
      cell);
}

void write_table(JsonWriter& json, const Table& table) {
  json.begin_object().key("columns").begin_array();
  for (const std::string& column : table.columns) {
    json.string(column);
  }
  json.end_array().key("rows").begin_array();
  for (const std::vector<Table::Cell>& row : table.rows) {
    json.begin_array();
    for (const Table::Cell& cell : row) {
      json.cell(cell);
    }
    json.end_array();
  }
  json.end_array().end_object();
}

}  // namespace ferrokin::server
