#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ferrokin {

enum class LayoutKind : std::uint8_t { literal, blanks, slash, fixed, exponent, integer, text };

// One descriptor of a record layout. A literal is a piece of the layout's text
// itself; a literal with an apostrophe in it ('It''s') is held as two, the first
// ending with the apostrophe ("It'" and "s").
struct LayoutDescriptor {
  LayoutKind kind = LayoutKind::literal;
  std::int32_t width = 0;     // w of Fw.d, Dw.d, Iw, Aw; n of nX
  std::int32_t decimals = 0;  // d of Fw.d and Dw.d
  std::string_view literal;   // text of a literal

  friend constexpr bool operator==(const LayoutDescriptor&, const LayoutDescriptor&) = default;
};

// Throw std::invalid_argument naming the layout and its fault. They are not
// constexpr: a layout constant whose parse reaches one does not compile, and
// the compiler's message shows the call with the fault.
[[noreturn]] void malformed_record_layout(std::string_view layout, std::string_view fault);
[[noreturn]] void unknown_layout_descriptor(std::string_view layout, char letter);

namespace layout_parsing {

constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Reads a layout from left to right and hands each descriptor to `emit`, in
// order, a repeated descriptor as often as its repeat count says. Blanks are
// insignificant outside literals, so that "F8 .0" and "( 20X" read like "F8.0"
// and "(20X": the reading steps over them wherever it is not inside a literal.
// The same code parses the program's layout constants at compile time and any
// text at run time.
template <typename Emit>
class Parser {
 public:
  constexpr Parser(std::string_view text, Emit& emit) : text_(text), emit_(emit) {}

  constexpr void parse() {
    // The first and the last character that count, the parentheses.
    std::size_t first = text_.size();
    bool in_literal = false;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '\'') {
        in_literal = !in_literal;
      }
      if (in_literal || c == '\'' || !is_blank(c)) {
        first = first == text_.size() ? i : first;
        end_ = i;
      }
    }
    if (first == text_.size() || end_ == first || text_[first] != '(' || text_[end_] != ')') {
      malformed_record_layout(text_, "must be enclosed in parentheses");
    }
    pos_ = next(first);
    bool need_separator = false;  // after a literal or an edit descriptor
    bool after_comma = false;
    while (pos_ < end_) {
      const char c = text_[pos_];
      if (c == ',') {
        if (!need_separator && !(any_ && last_kind_ == LayoutKind::slash)) {
          malformed_record_layout(text_, "a comma must stand between two descriptors");
        }
        pos_ = next(pos_);
        need_separator = false;
        after_comma = true;
        continue;
      }
      after_comma = false;
      if (c == '/') {
        pos_ = next(pos_);
        put({LayoutKind::slash, 0, 0, {}});
        need_separator = false;
        continue;
      }
      if (need_separator) {
        malformed_record_layout(text_, "descriptors must be separated by a comma");
      }
      if (c == '\'') {
        literal();
      } else {
        edit();
      }
      need_separator = true;
    }
    if (after_comma) {
      malformed_record_layout(text_, "a comma must stand between two descriptors");
    }
  }

 private:
  // The next character that counts after `pos`, outside a literal.
  constexpr std::size_t next(std::size_t pos) const {
    for (++pos; pos < text_.size() && is_blank(text_[pos]); ++pos) {
    }
    return pos;
  }

  constexpr void put(const LayoutDescriptor& d) {
    emit_(d);
    any_ = true;
    last_kind_ = d.kind;
  }

  // 'text', where '' stands for one apostrophe.
  constexpr void literal() {
    for (std::size_t start = pos_ + 1;;) {
      std::size_t quote = start;
      while (quote < end_ && text_[quote] != '\'') {
        ++quote;
      }
      if (quote >= end_) {
        malformed_record_layout(text_, "unterminated literal");
      }
      pos_ = next(quote);
      const bool apostrophe = pos_ < end_ && text_[pos_] == '\'';
      put({LayoutKind::literal, 0, 0, text_.substr(start, quote - start + (apostrophe ? 1 : 0))});
      if (!apostrophe) {
        return;
      }
      start = pos_ + 1;
    }
  }

  // Digits, or -1 when there are none and none are required.
  constexpr std::int32_t number(bool required) {
    std::int32_t n = 0;
    bool any = false;
    for (; pos_ < text_.size() && is_digit(text_[pos_]); pos_ = next(pos_)) {
      n = n * 10 + (text_[pos_] - '0');
      if (n > 10000) {
        malformed_record_layout(text_, "number too large");
      }
      any = true;
    }
    if (required && !any) {
      malformed_record_layout(text_, "number expected");
    }
    return any ? n : -1;
  }

  // [r]Fw.d, [r]Dw.d, [r]Iw, [r]Aw or [n]X.
  constexpr void edit() {
    const std::int32_t count = number(false);
    if (pos_ >= end_) {
      malformed_record_layout(text_, "descriptor expected");
    }
    const char letter = upper(text_[pos_]);
    pos_ = next(pos_);
    LayoutDescriptor d{};
    switch (letter) {
      case 'X':
        if (count == 0) {
          malformed_record_layout(text_, "blank count must be at least 1");
        }
        put({LayoutKind::blanks, count < 0 ? 1 : count, 0, {}});
        return;
      case 'F':
      case 'D':
        d.kind = letter == 'F' ? LayoutKind::fixed : LayoutKind::exponent;
        d.width = number(true);
        if (pos_ >= text_.size() || text_[pos_] != '.') {
          malformed_record_layout(text_, "decimals expected after the field width");
        }
        pos_ = next(pos_);
        d.decimals = number(true);
        if (letter == 'D' && d.decimals < 1) {
          malformed_record_layout(text_, "exponent form needs at least one decimal");
        }
        break;
      case 'I':
        d.kind = LayoutKind::integer;
        d.width = number(true);
        break;
      case 'A':
        d.kind = LayoutKind::text;
        d.width = number(true);
        break;
      case '(':
        malformed_record_layout(text_, "nested parentheses are not supported");
      default:
        unknown_layout_descriptor(text_, letter);
    }
    if (d.width < 1) {
      malformed_record_layout(text_, "field width must be at least 1");
    }
    if (count == 0) {
      malformed_record_layout(text_, "repeat count must be at least 1");
    }
    for (std::int32_t i = 0; i < (count < 0 ? 1 : count); ++i) {
      put(d);
    }
  }

  std::string_view text_;
  Emit& emit_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;  // the closing parenthesis
  bool any_ = false;     // a descriptor was emitted, the last of kind last_kind_
  LayoutKind last_kind_ = LayoutKind::literal;
};

}  // namespace layout_parsing

// Parses `text`, handing each descriptor to `emit(const LayoutDescriptor&)`;
// a malformed layout ends in malformed_record_layout or unknown_layout_descriptor.
template <typename Emit>
constexpr void parse_record_layout(std::string_view text, Emit emit) {
  layout_parsing::Parser<Emit>(text, emit).parse();
}

}  // namespace ferrokin
