#include <ferrokin/limits.hpp>
#include <ferrokin/text.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace ferrokin {
namespace {

constexpr int kRoundTripDigits = 17;

// Room for the longest %.17g-style text: sign, 17 digits, point, "e-308".
constexpr std::size_t kBufferSize = 40;

// Longest fixed-point text preferred to the exponent form.
constexpr std::size_t kShortFixed = 24;

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string round_trip_text(double value) {
  std::array<char, kBufferSize> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, kRoundTripDigits);
  return std::string(buffer.data(), result.ptr);
}

std::string shortest_text(double value) {
  // Plain decimals read best ("0.0001", not "1e-04") as long as they stay short.
  std::array<char, kBufferSize> buffer{};
  const auto fixed =
      std::to_chars(buffer.data(), buffer.data() + kShortFixed, value, std::chars_format::fixed);
  if (fixed.ec == std::errc()) {
    return std::string(buffer.data(), fixed.ptr);
  }
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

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
  if (result.ec != std::errc()) {
    return round_trip_text(value);
  }
  std::string text(buffer.data(), result.ptr);
  // "-0.0" reads oddly on an axis or in a summary.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

std::optional<double> parse_finite(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') {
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
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string describe(const Steel& steel) {
  std::string text;
  for (const CompositionLimit& limit : kCompositionLimits) {
    const double value = steel.composition.*limit.field;
    if (value != 0.0 || limit.field == &AlloyComposition::carbon) {
      text += (text.empty() ? "" : ", ") + shortest_text(value) + " " + limit.symbol;
    }
  }
  return text + " (wt%), grain size " + shortest_text(steel.grain_size) + " \u00b5m";
}

}  // namespace ferrokin
