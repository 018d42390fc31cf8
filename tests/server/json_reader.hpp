/*
 * Turns a text into a tree of values by recursive descent, or gives nothing back when the text
 * breaks the grammar. The whole input is first checked as UTF-8, so the later steps can copy bytes
 * without looking at their encoding. One cursor is shared by the parsing steps and only moves
 * forward; after a failed step it may stand mid-token, so a false result is passed straight up and
 * the parse ends. Numbers stay as their written text until a caller asks for the value, which lets
 * tests compare either the spelling or the bits.
 */
#pragma once

// A strict reader of JSON texts (RFC 8259) for the tests: it refuses whatever
// a JSON parser may refuse (a raw control character, invalid UTF-8, a number
// outside the grammar, trailing text), so that every answer read through it
// is JSON any client can read.

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/utf8.hpp"

namespace ferrokin::testing {

// One node of the tree; its kind tells which of the other fields carry meaning. Members are kept
// as a list in the order written, so duplicate names survive parsing.
struct JsonValue {
  enum class Type { null, boolean, number, string, array, object };
  Type type = Type::null;
  bool truth = false;
  std::string text;  // a number as written, or a string decoded
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  bool is_null() const { return type == Type::null; }

  // Linear search that yields the first member of that name. A missing name, or a value that is
  // not an object, throws, so a test fails there instead of reading a default.
  const JsonValue& operator[](std::string_view key) const {
    for (const auto& [name, value] : members) {
      if (name == key) {
        return value;
      }
    }
    throw std::out_of_range("no member " + std::string(key));
  }
  // Bounds are checked: an index past the end, or a value that is not an array, throws
  // std::out_of_range.
  const JsonValue& operator[](std::size_t i) const { return items.at(i); }

  bool has(std::string_view key) const {
    for (const auto& member : members) {
      if (member.first == key) {
        return true;
      }
    }
    return false;
  }

  // The number as a C program reads it back.
  double number() const {
    // The kind is checked because strings share the same field: a quoted "12" must not pass for
    // the number 12.
    if (type != Type::number) {
      throw std::logic_error("not a number: " + text);
    }
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Meant for one call per reader, since the cursor is not set back. Blanks may follow the value,
  // but anything else after it refuses the text, as in "1 2".
  std::optional<JsonValue> read() {
    JsonValue value;
    if (!valid_utf8() || !read_value(value)) {
      return std::nullopt;
    }
    skip_blanks();
    if (at_ != text_.size()) {
      return std::nullopt;
    }
    return value;
  }

 private:
  // Takes the sequence length from the lead byte, gathers the code point, then refuses overlong
  // forms, surrogates and values past U+10FFFF.
  bool valid_utf8() const {
    for (std::size_t i = 0; i < text_.size();) {
      const auto lead = static_cast<unsigned char>(text_[i]);
      // Length 0 marks a byte that cannot start a sequence: a continuation byte (80 to BF), C0 and
      // C1, which could only begin overlong forms, or F5 and above.
      std::size_t length = lead < 0x80   ? 1
                           : lead < 0xC2 ? 0
                           : lead < 0xE0 ? 2
                           : lead < 0xF0 ? 3
                           : lead < 0xF5 ? 4
                                         : 0;
      if (length == 0 || i + length > text_.size()) {
        return false;
      }
      // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
      // 0x07 for four.
      std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text_[i + k]);
        if ((next & 0xC0) != 0x80) {
          return false;
        }
        code = (code << 6) | (next & 0x3F);
      }
      // Smallest code point that needs each length, indexed by length. E0 80 AF decodes to 0x2F,
      // below 0x800, and is refused as overlong.
      const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return false;
      }
      i += length;
    }
    return true;
  }

  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // Skips blanks even when the character is not found; that is harmless because blanks mean
  // nothing between tokens.
  bool take(char c) {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Unlike take, skips no blanks, so the parts of a number or an escape must touch: "- 1" is
  // refused. The cursor stays put when the word is absent.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) == w) {
      at_ += w.size();
      return true;
    }
    return false;
  }

  bool digits() {
    const std::size_t from = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      ++at_;
    }
    return at_ > from;
  }

  bool read_number(JsonValue& value) {
    const std::size_t from = at_;
    word("-");
    // A leading zero stands alone. In "01" the number ends after the 0, and the 1 left over makes
    // the caller refuse the text.
    if (word("0")) {
    } else if (!digits()) {
      return false;
    }
    if (word(".") && !digits()) {
      return false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (!word("+")) {
        word("-");
      }
      if (!digits()) {
        return false;
      }
    }
    value.type = JsonValue::Type::number;
    value.text = std::string(text_.substr(from, at_ - from));
    return true;
  }

  static void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Reads exactly four hex digits, in either case, and leaves the cursor behind them.
  bool hex4(std::uint32_t& code) {
    if (at_ + 4 > text_.size()) {
      return false;
    }
    code = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        code |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        code |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  bool read_string(std::string& out) {
    if (!take('"')) {
      return false;
    }
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') {
        return true;
      }
      // The cast matters: where char is signed, bytes from 0x80 up are negative and would be
      // mistaken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        return false;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) {
        return false;
      }
      const char e = text_[at_++];
      // Parallel tables: the letter at a position in the first stands for the character at the
      // same position in the second, so n at index 5 gives a line feed.
      const std::string_view simple = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (const auto k = simple.find(e); k != std::string_view::npos) {
        out += meant[k];
      } else if (e == 'u') {
        std::uint32_t code = 0;
        if (!hex4(code)) {
          return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
          std::uint32_t low = 0;
          if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) {
            return false;
          }
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          return false;
        }
        append_utf8(out, code);
      } else {
        return false;
      }
    }
    return false;
  }

  bool read_value(JsonValue& value) {
    skip_blanks();
    if (at_ >= text_.size()) {
      return false;
    }
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      value.type = JsonValue::Type::object;
      if (take('}')) {
        return true;
      }
      // The empty object was dealt with above, so a member must follow here and after each comma;
      // a trailing comma as in {"a":1,} fails when the next name is read.
      do {
        std::string name;
        JsonValue member;
        if (!read_string(name) || !take(':') || !read_value(member)) {
          return false;
        }
        value.members.emplace_back(std::move(name), std::move(member));
      } while (take(','));
      return take('}');
    }
    if (c == '[') {
      ++at_;
      value.type = JsonValue::Type::array;
      if (take(']')) {
        return true;
      }
      do {
        JsonValue item;
        if (!read_value(item)) {
          return false;
        }
        value.items.push_back(std::move(item));
      } while (take(','));
      return take(']');
    }
    if (c == '"') {
      value.type = JsonValue::Type::string;
      return read_string(value.text);
    }
    if (word("true") || word("false")) {
      value.type = JsonValue::Type::boolean;
      // Both words end in e, so the letter before it decides: u in true, s in false.
      value.truth = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
      return true;
    }
    if (word("null")) {
      value.type = JsonValue::Type::null;
      return true;
    }
    // Whatever is left must be a number; a stray character such as ] after a comma fails there for
    // want of digits.
    return read_number(value);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

inline std::optional<JsonValue> read_json(std::string_view text) {
  return JsonReader(text).read();
}

}  // namespace ferrokin::testing
