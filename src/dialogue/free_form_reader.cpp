#include "dialogue/free_form_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ferrokin {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool ends_value(char c) {
  return is_blank(c) || c == ',' || c == '/';
}

std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_digit(s[i])) {
    ++i;
  }
  return i;
}

bool parse_into(std::string_view token, double& value) {
  return parse_real(token, value);
}
bool parse_into(std::string_view token, std::int32_t& value) {
  return parse_integer(token, value);
}

}  // namespace

bool parse_real(std::string_view token, double& value) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    ++i;
  }
  const std::size_t int_end = skip_digits(token, i);
  std::size_t digits = int_end - i;
  i = int_end;
  if (i < token.size() && token[i] == '.') {
    const std::size_t frac_end = skip_digits(token, i + 1);
    digits += frac_end - (i + 1);
    i = frac_end;
  }
  if (digits == 0) {
    return false;
  }
  std::string text(token.substr(0, i));
  if (i < token.size()) {
    const char letter = token[i];
    if (letter != 'e' && letter != 'E' && letter != 'd' && letter != 'D') {
      return false;
    }
    std::size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) {
      ++j;
    }
    const std::size_t exp_end = skip_digits(token, j);
    if (exp_end == j || exp_end != token.size()) {
      return false;
    }
    text += 'e';
    text += token.substr(i + 1);
  }
  // strtod rounds to the nearest double however many digits are typed; an
  // underflow gives the nearest double, an overflow is refused.
  const double parsed = std::strtod(text.c_str(), nullptr);
  if (std::isinf(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

bool parse_integer(std::string_view token, std::int32_t& value) {
  std::size_t start = 0;
  if (!token.empty() && token[0] == '+') {
    start = 1;
  }
  const std::string_view digits = token.substr(start);
  const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
  if (start == 1 && sign == 1) {
    return false;
  }
  if (digits.size() == sign || skip_digits(digits, sign) != digits.size()) {
    return false;
  }
  std::int32_t parsed = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
    return false;
  }
  value = parsed;
  return true;
}

bool FreeFormReader::next_line() {
  if (!std::getline(*in_, line_)) {
    return false;
  }
  // A carriage return before the line feed belongs to the line end.
  if (!line_.empty() && line_.back() == '\r') {
    line_.pop_back();
  }
  pos_ = 0;
  return true;
}

ReadStatus FreeFormReader::read_integer(std::int32_t& target) {
  return read_values(std::span<std::int32_t>(&target, 1)).status;
}

ReadOutcome FreeFormReader::read_reals(std::span<double> targets) {
  return read_values(targets);
}

template <typename T>
ReadOutcome FreeFormReader::read_values(std::span<T> targets) {
  ReadOutcome outcome;
  if (!next_line()) {
    outcome.status = ReadStatus::end_of_input;
    return outcome;
  }
  const auto needed = static_cast<std::int32_t>(targets.size());
  while (outcome.filled < needed) {
    // At a value position: blank lines and leading blanks supply nothing.
    while (pos_ < line_.size() && is_blank(line_[pos_])) {
      ++pos_;
    }
    if (pos_ == line_.size()) {
      if (!next_line()) {
        outcome.status = ReadStatus::end_of_input;
        return outcome;
      }
      continue;
    }
    if (line_[pos_] == ',' || line_[pos_] == '/') {
      outcome.status = ReadStatus::null;
      return outcome;
    }
    std::size_t end = pos_;
    while (end < line_.size() && !ends_value(line_[end])) {
      ++end;
    }
    std::string_view token(line_.data() + pos_, end - pos_);
    pos_ = end;

    // Optional repeat prefix r*: digits only, not zero.
    std::int64_t repeat = 1;
    if (const std::size_t star = token.find('*'); star != std::string_view::npos) {
      const std::string_view count = token.substr(0, star);
      if (count.empty() || skip_digits(count, 0) != count.size() ||
          count.find_first_not_of('0') == std::string_view::npos) {
        outcome.status = ReadStatus::input_error;
        return outcome;
      }
      repeat = count.size() > 9 ? std::numeric_limits<std::int32_t>::max()
                                : std::stoll(std::string(count));
      token = token.substr(star + 1);
      if (token.empty()) {
        outcome.status = ReadStatus::null;  // r* with no value after it
        return outcome;
      }
    }
    T value{};
    if (!parse_into(token, value)) {
      outcome.status = ReadStatus::input_error;
      return outcome;
    }
    for (; repeat > 0 && outcome.filled < needed; --repeat) {
      targets[static_cast<std::size_t>(outcome.filled++)] = value;
    }
    if (outcome.filled == needed) {
      break;
    }
    // The separator after a value: blanks, at most one comma, or a slash.
    while (pos_ < line_.size() && is_blank(line_[pos_])) {
      ++pos_;
    }
    if (pos_ < line_.size() && line_[pos_] == '/') {
      outcome.status = ReadStatus::null;
      return outcome;
    }
    if (pos_ < line_.size() && line_[pos_] == ',') {
      ++pos_;
    }
  }
  return outcome;
}

}  // namespace ferrokin
