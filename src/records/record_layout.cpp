#include "records/record_layout.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace ferrokin {
namespace {

void append_right(std::string& out, std::string_view text, std::int32_t width) {
  if (static_cast<std::int32_t>(text.size()) < width) {
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  }
  out += text;
}

void append_asterisks(std::string& out, std::int32_t width) {
  out.append(static_cast<std::size_t>(width), '*');
}

// NaN, Inf or Infinity in a field of `width` columns, or asterisks.
void append_non_finite(std::string& out, double value, std::int32_t width) {
  const std::int32_t shortest = std::isnan(value) || value > 0 ? 3 : 4;
  if (width < shortest) {
    append_asterisks(out, width);
  } else if (std::isnan(value)) {
    append_right(out, "NaN", width);
  } else if (value > 0) {
    append_right(out, width >= 8 ? "Infinity" : "Inf", width);
  } else {
    append_right(out, width >= 9 ? "-Infinity" : "-Inf", width);
  }
}

// Fits a rendered number into its field: the leading 0 of "0." is given up only
// when the field is one column short; asterisks when it still does not fit.
void append_fitted(std::string& out, bool negative, std::string_view digits, std::int32_t width) {
  const auto columns = [&] {
    return static_cast<std::int32_t>(digits.size()) + (negative ? 1 : 0);
  };
  if (columns() > width && digits.size() > 1 && digits[0] == '0' && digits[1] == '.') {
    digits.remove_prefix(1);
  }
  if (columns() > width) {
    append_asterisks(out, width);
    return;
  }
  out.append(static_cast<std::size_t>(width - columns()), ' ');
  if (negative) {
    out.push_back('-');
  }
  out += digits;
}

__extension__ typedef unsigned __int128 Wide;

// The digits of |value| with `decimals` decimals, rounded from the exact binary
// value to the nearest, exact ties to even, worked out in integers: |value| is
// m 2^q with m below 2^53, so |value| 10^d = m 5^d 2^(q+d) and the rounding is
// a shift with a look at the bits shifted out. Covers the values a report
// holds (below about 1.8e19 / 10^d, decimals up to 19); false for the others.
bool fixed_digits_exactly(double magnitude, std::int32_t decimals, char* digits,
                          std::size_t& length) {
  constexpr std::int32_t kMostDecimals = 19;  // 10^19 is the largest power of ten in 64 bits
  if (decimals < 0 || decimals > kMostDecimals) {
    return false;
  }
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<std::int32_t>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const std::int32_t q = (biased == 0 ? 1 : biased) - 1075;
  std::uint64_t ten_to_d = 1;
  Wide scaled = m;  // below 2^53 5^19 < 2^98
  for (std::int32_t i = 0; i < decimals; ++i) {
    ten_to_d *= 10;
    scaled *= 5;
  }
  const std::int32_t shift = q + decimals;
  Wide whole = 0;
  if (shift >= 0) {
    if (shift > 10 || (scaled >> (64 - shift)) != 0) {
      return false;
    }
    whole = scaled << shift;
  } else if (-shift < 128) {
    const std::int32_t drop = -shift;
    whole = scaled >> drop;
    const Wide rest = scaled & ((Wide{1} << drop) - 1);
    const Wide half = Wide{1} << (drop - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) {
      ++whole;
    }
  }  // else below half a unit of the last decimal (2^127 > 2^98): zero
  if ((whole >> 64) != 0) {
    return false;
  }
  const auto n = static_cast<std::uint64_t>(whole);
  char* end = std::to_chars(digits, digits + 24, n / ten_to_d).ptr;
  *end++ = '.';
  std::uint64_t decimal_part = n % ten_to_d;
  for (std::int32_t i = decimals - 1; i >= 0; --i) {
    end[i] = static_cast<char>('0' + decimal_part % 10);
    decimal_part /= 10;
  }
  length = static_cast<std::size_t>(end + decimals - digits);
  return true;
}

// Fw.d: the digits from fixed_digits_exactly, or else from to_chars, which
// rounds the same way; the digits of any double with the decimals of the
// program's layouts fit on the stack (a double has at most 309 digits before
// the point).
void append_fixed(std::string& out, double value, std::int32_t width, std::int32_t decimals) {
  if (!std::isfinite(value)) {
    append_non_finite(out, value, width);
    return;
  }
  constexpr std::size_t kIntegerDigits = std::numeric_limits<double>::max_exponent10 + 1;
  const std::size_t room = kIntegerDigits + 2 + static_cast<std::size_t>(decimals);
  char on_stack[kIntegerDigits + 2 + 64];
  std::string on_heap;
  char* digits = on_stack;
  if (room > sizeof on_stack) {
    on_heap.resize(room);
    digits = on_heap.data();
  }
  std::size_t length = 0;
  if (!fixed_digits_exactly(std::fabs(value), decimals, digits, length)) {
    const auto result =
        std::to_chars(digits, digits + room, std::fabs(value), std::chars_format::fixed, decimals);
    length = static_cast<std::size_t>(result.ptr - digits);
    if (decimals == 0) {
      digits[length++] = '.';
    }
  }
  append_fitted(out, std::signbit(value), std::string_view(digits, length), width);
}

void append_integer(std::string& out, std::int32_t value, std::int32_t width) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
  if (static_cast<std::int32_t>(text.size()) > width) {
    append_asterisks(out, width);
  } else {
    append_right(out, text, width);
  }
}

void append_text(std::string& out, std::string_view value, std::int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  if (value.size() >= w) {
    out += value.substr(0, w);
  } else {
    out.append(w - value.size(), ' ');
    out += value;
  }
}

}  // namespace

std::string render_fixed(double value, std::int32_t width, std::int32_t decimals) {
  std::string out;
  append_fixed(out, value, width, decimals);
  return out;
}

std::string render_exponent(double value, std::int32_t width, std::int32_t decimals) {
  if (decimals < 1) {
    throw std::invalid_argument("exponent form needs at least one decimal");
  }
  if (!std::isfinite(value)) {
    std::string out;
    append_non_finite(out, value, width);
    return out;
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
  std::string out;
  append_fitted(out, std::signbit(value), "0." + fraction + exponent_text, width);
  return out;
}

std::string render_integer(std::int32_t value, std::int32_t width) {
  std::string out;
  append_integer(out, value, width);
  return out;
}

std::string render_text(std::string_view value, std::int32_t width) {
  std::string out;
  append_text(out, value, width);
  return out;
}

void malformed_record_layout(std::string_view layout, std::string_view fault) {
  throw std::invalid_argument("bad record layout " + std::string(layout) + ": " +
                              std::string(fault));
}

void unknown_layout_descriptor(std::string_view layout, char letter) {
  malformed_record_layout(layout, std::string("unknown descriptor ") + letter);
}

ParsedLayout::ParsedLayout(std::string_view text) : owned_text_(text) {
  parse_record_layout(owned_text_,
                      [this](const Descriptor& d) { owned_descriptors_.push_back(d); });
  view(owned_text_, owned_descriptors_);
}

std::string RecordLayout::render(std::span<const RecordValue> values) const {
  std::string out;
  render_onto(out, values);
  return out;
}

void RecordLayout::render_onto(std::string& out, std::span<const RecordValue> values) const {
  if (values.size() > data_count_) {
    throw std::invalid_argument("more values than data descriptors for layout " +
                                std::string(text_));
  }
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
      append_fixed(out, *real, d.width, d.decimals);
    } else if (d.kind == Kind::exponent && real != nullptr) {
      out += render_exponent(*real, d.width, d.decimals);
    } else if (d.kind == Kind::integer && whole != nullptr) {
      append_integer(out, *whole, d.width);
    } else if (d.kind == Kind::text && text != nullptr) {
      append_text(out, *text, d.width);
    } else {
      throw std::invalid_argument("value of the wrong type for a descriptor of layout " +
                                  std::string(text_));
    }
  }
  out.push_back('\n');
}

}  // namespace ferrokin
