#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "records/record_writer.hpp"

namespace ferrokin {
namespace {

constexpr std::size_t kIntegerColumns = 11;
constexpr std::size_t kRealColumns = 25;
constexpr std::size_t kFixedColumns = 20;  // a fixed-form real, then 5 blanks
constexpr std::int32_t kSignificantDigits = 17;

void append_right(std::string& out, const std::string& text, std::size_t columns) {
  if (text.size() < columns) {
    out.append(columns - text.size(), ' ');
  }
  out += text;
}

// A real rounded to 17 significant digits; the form is chosen from the rounded
// value: fixed for 0 and for 0.1 <= |v| < 1e17, exponent otherwise.
void append_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    append_right(out, std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity"),
                 kRealColumns);
    return;
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                              std::chars_format::scientific, kSignificantDigits - 1);
  const std::string scientific(buffer, result.ptr);
  const std::size_t e = scientific.find('e');
  std::int32_t exponent = std::stoi(scientific.substr(e + 1));
  std::string text;
  if (magnitude == 0.0 || (exponent >= -1 && exponent < kSignificantDigits)) {
    const std::int32_t decimals =
        magnitude == 0.0 ? kSignificantDigits - 1 : kSignificantDigits - 1 - exponent;
    result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed,
                           decimals);
    text.assign(buffer, result.ptr);
    if (decimals == 0) {
      text.push_back('.');
    }
    append_right(out, negative ? "-" + text : text, kFixedColumns);
    out.append(kRealColumns - kFixedColumns, ' ');
    return;
  }
  const std::string exponent_digits = std::to_string(exponent < 0 ? -exponent : exponent);
  text = scientific.substr(0, e) + "E" + (exponent < 0 ? "-" : "+") +
         std::string(3 - std::min<std::size_t>(3, exponent_digits.size()), '0') + exponent_digits;
  append_right(out, negative ? "-" + text : text, kRealColumns);
}

}  // namespace

std::string render_free(std::span<const RecordValue> values) {
  std::string out = " ";
  bool first = true;
  for (const RecordValue& value : values) {
    if (!first) {
      out.push_back(' ');
    }
    first = false;
    if (const auto* text = std::get_if<std::string_view>(&value)) {
      out += *text;
    } else if (const auto* whole = std::get_if<std::int32_t>(&value)) {
      append_right(out, std::to_string(*whole), kIntegerColumns);
    } else {
      append_real(out, std::get<double>(value));
    }
  }
  out.push_back('\n');
  return out;
}

}  // namespace ferrokin
