/*
 * Lays out a record as one line of text: a leading blank, the values with one blank between them,
 * and a newline. Integers and reals are set right-aligned in columns of fixed width, while text
 * goes in as it is. render_free_onto() does the work by appending to the caller's string, and
 * render_free() wraps it for a fresh one.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "records/record_writer.hpp"

namespace ferrokin {
namespace {

// Just wide enough for the longest value, -2147483648.
constexpr std::size_t kIntegerColumns = 11;
constexpr std::size_t kRealColumns = 25;
constexpr std::size_t kFixedColumns = 20;  // a fixed-form real, then 5 blanks
constexpr std::int32_t kSignificantDigits = 17;

// Pads on the left; a text wider than its columns is kept whole, never cut.
void append_right(std::string& out, std::string_view text, std::size_t columns) {
  if (text.size() < columns) {
    out.append(columns - text.size(), ' ');
  }
  out += text;
}

// A real rounded to 17 significant digits; the form is chosen from the rounded
// value: fixed for 0 and for 0.1 <= |v| < 1e17, exponent otherwise. Both forms
// are laid out from the one rounding to 17 digits: no double lies close enough
// below a power of ten for rounding at the fixed form's last decimal to differ.
void append_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    append_right(out, std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity"),
                 kRealColumns);
    return;
  }
  const double magnitude = std::fabs(value);
  char scientific[32];  // d.dddddddddddddddde-ddd
  // One digit stands before the point, so a precision of 16 gives 17 significant digits.
  char* end = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                            std::chars_format::scientific, kSignificantDigits - 1)
                  .ptr;
  char* e = std::find(scientific, end, 'e');
  std::int32_t exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);

  char digits[kSignificantDigits];
  digits[0] = scientific[0];
  // Skips the point at index 1, leaving the 17 digits in a row.
  std::copy(scientific + 2, e, digits + 1);
  char text[48];
  std::size_t length = 0;
  // Tests the sign bit rather than value < 0, so that negative zero keeps its minus.
  if (std::signbit(value)) {
    text[length++] = '-';
  }
  // An exponent of -1 to 16 means fixed form. Zero is tested by itself because its exponent of 0
  // would otherwise send it down the general branch.
  if (magnitude == 0.0 || (exponent >= -1 && exponent < kSignificantDigits)) {
    if (magnitude == 0.0) {
      text[length++] = '0';
      text[length++] = '.';
      std::fill_n(text + length, kSignificantDigits - 1, '0');
      length += kSignificantDigits - 1;
    } else if (exponent == -1) {
      // 0.1 has the digits 10000000000000001 and exponent -1, giving 0.10000000000000001: 19
      // characters, or 20 with a minus, which fills the fixed columns.
      text[length++] = '0';
      text[length++] = '.';
      length =
          static_cast<std::size_t>(std::copy_n(digits, kSignificantDigits, text + length) - text);
    } else {
      // 250.5 has exponent 2, so three digits go before the point and fourteen after:
      // 250.50000000000000. At exponent 16 all digits go before it and the text ends in the point.
      const auto before_point = static_cast<std::size_t>(exponent) + 1;
      length = static_cast<std::size_t>(std::copy_n(digits, before_point, text + length) - text);
      text[length++] = '.';
      length = static_cast<std::size_t>(
          std::copy(digits + before_point, digits + kSignificantDigits, text + length) - text);
    }
    append_right(out, std::string_view(text, length), kFixedColumns);
    out.append(kRealColumns - kFixedColumns, ' ');
    return;
  }
  // d.ddddddddddddddddE+ddd, the exponent in three digits at least.
  length = static_cast<std::size_t>(std::copy(scientific, e, text + length) - text);
  text[length++] = 'E';
  text[length++] = exponent < 0 ? '-' : '+';
  char exponent_digits[8];
  char* exponent_end = std::to_chars(exponent_digits, exponent_digits + sizeof exponent_digits,
                                     exponent < 0 ? -exponent : exponent)
                           .ptr;
  const auto exponent_length = static_cast<std::size_t>(exponent_end - exponent_digits);
  // An exponent of 5 becomes 005. The longest text, with a minus and three exponent digits, is 24
  // characters and so fits the 25 columns.
  if (exponent_length < 3) {
    std::fill_n(text + length, 3 - exponent_length, '0');
    length += 3 - exponent_length;
  }
  length = static_cast<std::size_t>(std::copy(exponent_digits, exponent_end, text + length) - text);
  append_right(out, std::string_view(text, length), kRealColumns);
}

void append_integer(std::string& out, std::int32_t value) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  append_right(out, std::string_view(digits, static_cast<std::size_t>(end - digits)),
               kIntegerColumns);
}

}  // namespace

std::string render_free(std::span<const RecordValue> values) {
  std::string out;
  render_free_onto(out, values);
  return out;
}

void render_free_onto(std::string& out, std::span<const RecordValue> values) {
  // Written even for an empty record, which comes out as a blank and a newline.
  out.push_back(' ');
  bool first = true;
  for (const RecordValue& value : values) {
    if (!first) {
      out.push_back(' ');
    }
    first = false;
    if (const auto* text = std::get_if<std::string_view>(&value)) {
      out += *text;
    } else if (const auto* whole = std::get_if<std::int32_t>(&value)) {
      append_integer(out, *whole);
    } else {
      append_real(out, std::get<double>(value));
    }
  }
  out.push_back('\n');
}

}  // namespace ferrokin
