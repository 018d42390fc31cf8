#include "records/record_layout.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace ferrokin {
namespace {

[[noreturn]] void fault(std::string_view layout, std::string_view what) {
  throw std::invalid_argument("bad record layout " + std::string(layout) + ": " +
                              std::string(what));
}

// Blanks are insignificant outside literals: drop them so that "F8 .0" and
// "( 20X" read like "F8.0" and "(20X".
std::string squeeze_blanks(std::string_view text) {
  std::string out;
  bool in_literal = false;
  for (char c : text) {
    if (c == '\'') {
      in_literal = !in_literal;
    }
    if (in_literal || c == '\'' || (c != ' ' && c != '\t')) {
      out.push_back(c);
    }
  }
  return out;
}

class Parser {
 public:
  Parser(std::string_view original, std::string_view squeezed)
      : original_(original), s_(squeezed) {}

  std::vector<RecordLayout::Descriptor> parse() {
    if (s_.size() < 2 || s_.front() != '(' || s_.back() != ')') {
      fault(original_, "must be enclosed in parentheses");
    }
    pos_ = 1;
    const std::size_t end = s_.size() - 1;
    std::vector<RecordLayout::Descriptor> out;
    bool need_separator = false;  // after a literal or an edit descriptor
    bool after_comma = false;
    while (pos_ < end) {
      const char c = s_[pos_];
      if (c == ',') {
        if (!need_separator && (out.empty() || out.back().kind != RecordLayout::Kind::slash)) {
          fault(original_, "a comma must stand between two descriptors");
        }
        ++pos_;
        need_separator = false;
        after_comma = true;
        continue;
      }
      after_comma = false;
      if (c == '/') {
        ++pos_;
        RecordLayout::Descriptor d{};
        d.kind = RecordLayout::Kind::slash;
        out.push_back(d);
        need_separator = false;
        continue;
      }
      if (need_separator) {
        fault(original_, "descriptors must be separated by a comma");
      }
      if (c == '\'') {
        out.push_back(literal(end));
      } else {
        parse_edit(out);
      }
      need_separator = true;
    }
    if (after_comma) {
      fault(original_, "a comma must stand between two descriptors");
    }
    return out;
  }

 private:
  // 'text', where '' stands for one apostrophe.
  RecordLayout::Descriptor literal(std::size_t end) {
    RecordLayout::Descriptor d{};
    d.kind = RecordLayout::Kind::literal;
    for (++pos_;; ++pos_) {
      if (pos_ >= end) {
        fault(original_, "unterminated literal");
      }
      if (s_[pos_] == '\'') {
        if (pos_ + 1 < end && s_[pos_ + 1] == '\'') {
          ++pos_;
        } else {
          ++pos_;
          return d;
        }
      }
      d.literal.push_back(s_[pos_]);
    }
  }

  std::int32_t number(bool required) {
    std::int32_t n = 0;
    bool any = false;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) != 0) {
      n = n * 10 + (s_[pos_] - '0');
      if (n > 10000) {
        fault(original_, "number too large");
      }
      any = true;
      ++pos_;
    }
    if (required && !any) {
      fault(original_, "number expected");
    }
    return any ? n : -1;
  }

  void parse_edit(std::vector<RecordLayout::Descriptor>& out) {
    const std::int32_t count = number(false);
    if (pos_ >= s_.size() - 1) {
      fault(original_, "descriptor expected");
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_++])));
    RecordLayout::Descriptor d{};
    switch (letter) {
      case 'X':
        if (count == 0) {
          fault(original_, "blank count must be at least 1");
        }
        d.kind = RecordLayout::Kind::blanks;
        d.width = count < 0 ? 1 : count;
        out.push_back(d);
        return;
      case 'F':
      case 'D':
        d.kind = letter == 'F' ? RecordLayout::Kind::fixed : RecordLayout::Kind::exponent;
        d.width = number(true);
        if (pos_ >= s_.size() || s_[pos_] != '.') {
          fault(original_, "decimals expected after the field width");
        }
        ++pos_;
        d.decimals = number(true);
        if (letter == 'D' && d.decimals < 1) {
          fault(original_, "exponent form needs at least one decimal");
        }
        break;
      case 'I':
        d.kind = RecordLayout::Kind::integer;
        d.width = number(true);
        break;
      case 'A':
        d.kind = RecordLayout::Kind::text;
        d.width = number(true);
        break;
      case '(':
        fault(original_, "nested parentheses are not supported");
      default:
        fault(original_, std::string("unknown descriptor ") + letter);
    }
    if (d.width < 1) {
      fault(original_, "field width must be at least 1");
    }
    const std::int32_t repeat = count < 0 ? 1 : count;
    if (repeat < 1) {
      fault(original_, "repeat count must be at least 1");
    }
    for (std::int32_t i = 0; i < repeat; ++i) {
      out.push_back(d);
    }
  }

  std::string_view original_;
  std::string_view s_;
  std::size_t pos_ = 0;
};

std::string asterisks(std::int32_t width) {
  return std::string(static_cast<std::size_t>(width), '*');
}

std::string right_align(const std::string& text, std::int32_t width) {
  if (static_cast<std::int32_t>(text.size()) >= width) {
    return text;
  }
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// NaN, Inf or Infinity in a field of `width` columns, or asterisks.
std::string render_non_finite(double value, std::int32_t width) {
  if (std::isnan(value)) {
    return width < 3 ? asterisks(width) : right_align("NaN", width);
  }
  if (value > 0) {
    if (width < 3) {
      return asterisks(width);
    }
    return right_align(width >= 8 ? "Infinity" : "Inf", width);
  }
  if (width < 4) {
    return asterisks(width);
  }
  return right_align(width >= 9 ? "-Infinity" : "-Inf", width);
}

// Fits a rendered number into its field: the leading 0 of "0." is given up only
// when the field is one column short; asterisks when it still does not fit.
std::string fit(bool negative, std::string digits, std::int32_t width) {
  std::string text = negative ? "-" + digits : digits;
  if (static_cast<std::int32_t>(text.size()) > width && digits.size() > 1 && digits[0] == '0' &&
      digits[1] == '.') {
    text = (negative ? "-" : "") + digits.substr(1);
  }
  if (static_cast<std::int32_t>(text.size()) > width) {
    return asterisks(width);
  }
  return right_align(text, width);
}

}  // namespace

std::string render_fixed(double value, std::int32_t width, std::int32_t decimals) {
  if (!std::isfinite(value)) {
    return render_non_finite(value, width);
  }
  // to_chars rounds the exact binary value to the nearest, exact ties to even.
  std::string digits(
      static_cast<std::size_t>(std::numeric_limits<double>::max_exponent10 + 3 + decimals), '0');
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), std::fabs(value),
                                    std::chars_format::fixed, decimals);
  digits.resize(static_cast<std::size_t>(result.ptr - digits.data()));
  if (decimals == 0) {
    digits.push_back('.');
  }
  return fit(std::signbit(value), std::move(digits), width);
}

std::string render_exponent(double value, std::int32_t width, std::int32_t decimals) {
  if (decimals < 1) {
    throw std::invalid_argument("exponent form needs at least one decimal");
  }
  if (!std::isfinite(value)) {
    return render_non_finite(value, width);
  }
  std::string fraction;
  std::int32_t exponent = 0;
  if (value != 0.0) {
    // d significant digits d1.d2...e±E, i.e. 0.d1d2... x 10^(E+1).
    std::string buffer(static_cast<std::size_t>(decimals) + 16, '0');
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                      std::chars_format::scientific, decimals - 1);
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
      if (c != '.') {
        fraction.push_back(c);
      }
    }
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    exponent += 1;
  } else {
    fraction.assign(static_cast<std::size_t>(decimals), '0');
  }
  const std::int32_t magnitude = exponent < 0 ? -exponent : exponent;
  std::string exponent_text = magnitude > 99 ? "" : "D";
  exponent_text.push_back(exponent < 0 ? '-' : '+');
  const std::string exponent_digits = std::to_string(magnitude);
  const std::size_t exponent_width = magnitude > 99 ? 3 : 2;
  exponent_text += std::string(exponent_width - exponent_digits.size(), '0') + exponent_digits;
  return fit(std::signbit(value), "0." + fraction + exponent_text, width);
}

std::string render_integer(std::int32_t value, std::int32_t width) {
  const std::string text = std::to_string(value);
  if (static_cast<std::int32_t>(text.size()) > width) {
    return asterisks(width);
  }
  return right_align(text, width);
}

std::string render_text(std::string_view value, std::int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  if (value.size() >= w) {
    return std::string(value.substr(0, w));
  }
  return std::string(w - value.size(), ' ') + std::string(value);
}

RecordLayout::RecordLayout(std::string_view text)
    : text_(text), descriptors_(Parser(text, squeeze_blanks(text)).parse()) {
  for (const Descriptor& d : descriptors_) {
    if (d.kind == Kind::fixed || d.kind == Kind::exponent || d.kind == Kind::integer ||
        d.kind == Kind::text) {
      ++data_count_;
    }
  }
}

std::string RecordLayout::render(std::span<const RecordValue> values) const {
  if (values.size() > data_count_) {
    throw std::invalid_argument("more values than data descriptors for layout " + text_);
  }
  std::string out;
  std::size_t next = 0;
  for (const Descriptor& d : descriptors_) {
    switch (d.kind) {
      case Kind::literal:
        out += d.literal;
        continue;
      case Kind::blanks:
        out.append(static_cast<std::size_t>(d.width), ' ');
        continue;
      case Kind::slash:
        out.push_back('\n');
        continue;
      default:
        break;
    }
    if (next == values.size()) {
      break;  // no value for this data descriptor: the record ends here
    }
    const RecordValue& value = values[next++];
    const double* real = std::get_if<double>(&value);
    const std::int32_t* whole = std::get_if<std::int32_t>(&value);
    const std::string_view* text = std::get_if<std::string_view>(&value);
    if (d.kind == Kind::fixed && real != nullptr) {
      out += render_fixed(*real, d.width, d.decimals);
    } else if (d.kind == Kind::exponent && real != nullptr) {
      out += render_exponent(*real, d.width, d.decimals);
    } else if (d.kind == Kind::integer && whole != nullptr) {
      out += render_integer(*whole, d.width);
    } else if (d.kind == Kind::text && text != nullptr) {
      out += render_text(*text, d.width);
    } else {
      throw std::invalid_argument("value of the wrong type for a descriptor of layout " + text_);
    }
  }
  out.push_back('\n');
  return out;
}

}  // namespace ferrokin
