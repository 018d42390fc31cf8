/*
 * Turns numbers into text and text into numbers, repairs UTF-8 and describes a steel in one line.
 * The number functions build on std::to_chars and std::from_chars, which ignore the locale, so a
 * decimal point stays a point on any machine.
 */
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include <array>
#include <charconv>
#include <cmath>

#include "shared/number_reading.hpp"
#include "shared/utf8.hpp"

namespace ferrokin {
namespace {

// Room for the longest shortest text: sign, 17 digits, point, "e-308".
constexpr std::size_t kBufferSize = 40;

// Longest fixed-point text preferred to the exponent form.
constexpr std::size_t kShortFixed = 24;

// Strips spaces and tabs only; a line break stays and makes a number unreadable.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Without a format or precision, std::to_chars gives the shortest text that reads back as the same
// double.
std::string round_trip_text(double value) {
  std::array<char, kBufferSize> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string shortest_text(double value) {
  // Plain decimals read best ("0.0001", not "1e-04") as long as they stay short.
  std::array<char, kBufferSize> buffer{};
  // Offering only the first 24 characters of the buffer makes the conversion fail for longer
  // texts, which selects the other form: 1e30 would take 31 digits and comes out as "1e+30".
  const auto fixed =
      std::to_chars(buffer.data(), buffer.data() + kShortFixed, value, std::chars_format::fixed);
  if (fixed.ec == std::errc()) {
    return std::string(buffer.data(), fixed.ptr);
  }
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Works like printf's %g: with 3 digits, 1234.5 becomes "1.23e+03" and 0.5 stays "0.5" without
// padding zeros.
std::string significant_text(double value, int digits) {
  std::array<char, kBufferSize> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, digits);
  return std::string(buffer.data(), result.ptr);
}

std::string fixed_text(double value, int decimals) {
  // Fixed notation of a large double needs up to 309 digits before the point.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  // Many decimals on a huge value can overflow even this buffer; the shortest form then stands in.
  if (result.ec != std::errc()) {
    return round_trip_text(value);
  }
  std::string text(buffer.data(), result.ptr);
  // "-0.0" reads oddly on an axis or in a summary.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    // Only the sign goes, and only if no digit other than 0 was printed: -0.04 to one decimal
    // becomes "0.0", while -0.06 stays "-0.1".
    text.erase(0, 1);
  }
  return text;
}

std::optional<double> parse_finite(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') {
    // std::from_chars takes no leading plus, so it is removed here. A minus after it is refused,
    // or "+-5" would read as -5.
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') {
      return std::nullopt;
    }
  }
  if (text.empty()) {
    return std::nullopt;
  }
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  // The whole text must be used up, so "5x" fails. Overflow such as "1e999" sets the error code,
  // and "inf" and "nan", which std::from_chars does accept, fall to the finiteness test.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

namespace {

// Length of the well-formed UTF-8 sequence that starts text[i], or 0.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80;  // bounds of the second byte
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
    high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
  } else {
    // A continuation byte without a lead, the leads C0 and C1 that could only start overlong
    // forms, or anything above F4.
    return 0;
  }
  // The length is tested first, so a sequence cut off by the end of the text is refused before its
  // later bytes are read.
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
    return 0;
  }
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
      return 0;
    }
  }
  return length;
}

}  // namespace

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Only one byte is skipped, so a valid character right after a broken one survives: E2 82 41
      // gives two replacement characters and then "A".
      ++i;
    } else {
      out += text.substr(i, length);
      i += length;
    }
  }
  return out;
}

std::string describe(const Steel& steel) {
  std::string text;
  for (const CompositionLimit& limit : kCompositionLimits) {
    const double value = steel.composition.*limit.field;
    // Elements at zero are left out, except carbon, so the list is not empty for a steel without
    // additions.
    if (value != 0.0 || limit.field == &AlloyComposition::carbon) {
      text += (text.empty() ? "" : ", ") + shortest_text(value) + " " + limit.symbol;
    }
  }
  return text + " (wt%), grain size " + shortest_text(steel.grain_size) + " \u00b5m";
}

}  // namespace ferrokin
