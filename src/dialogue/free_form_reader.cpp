/*
 * Reads numbers from a stream one character at a time, with a single held character as lookahead.
 * Each read calls next_line first, which drops what the previous read left on its line, so a
 * failed answer never leaks into the next one. read_values then cuts out tokens, expands repeat
 * counts and passes each token to parse_real or parse_integer. Targets are filled in order, and
 * those not reached are left untouched.
 */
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
// A star is absent here, so a repeat prefix stays in the same token as its value and is split off
// later.
bool ends_value(char c) {
  return is_blank(c) || c == ',' || c == '/';
}

std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_digit(s[i])) {
    ++i;
  }
  return i;
}

// Overloads that let the read_values template choose the parser by target type.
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
  // At least one digit is needed on either side of the point: "5." and ".5" pass, while "." and
  // "+" do not.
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
    // strtod does not know the exponent letter D, so it is rewritten as e: "1.5D3" becomes
    // "1.5e3", which is 1500.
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
  // from_chars accepts a minus but not a plus, so the plus is stripped here; the check below then
  // keeps "+-5" from passing as -5.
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
  // Digits that do not fit in 32 bits end here with an error code, and value is left unchanged.
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
    return false;
  }
  value = parsed;
  return true;
}

bool FreeFormReader::next_line() {
  if (in_line_) {
    const std::int32_t last = held_;
    held_ = kNothingHeld;
    // If the held character is already the line feed, the line is used up; ignoring up to the next
    // feed would swallow the following line. A held carriage return still has its feed in the
    // stream, so that case must ignore.
    if (last != '\n' && last != kEndOfFile) {
      in_->ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    in_line_ = false;
  }
  if (in_->peek() == kEndOfFile) {
    return false;
  }
  in_line_ = true;
  return true;
}

std::int32_t FreeFormReader::peek() {
  if (held_ == kNothingHeld) {
    held_ = in_->get();
  }
  // The line end stays held, so repeated calls keep returning kLineEnd until next_line clears it.
  if (held_ == kEndOfFile || held_ == '\n') {
    return kLineEnd;
  }
  // A carriage return before the line feed, or last in the input, belongs to
  // the line end; anywhere else it is part of a value.
  if (held_ == '\r') {
    const std::int32_t after = in_->peek();
    if (after == kEndOfFile || after == '\n') {
      return kLineEnd;
    }
  }
  return held_;
}

std::int32_t FreeFormReader::skip_blanks() {
  std::int32_t c = peek();
  while (c != kLineEnd && is_blank(static_cast<char>(c))) {
    take();
    c = peek();
  }
  return c;
}

ReadStatus FreeFormReader::read_integer(std::int32_t& target) {
  return read_values(std::span<std::int32_t>(&target, 1)).status;
}

ReadOutcome FreeFormReader::read_reals(std::span<double> targets) {
  return read_values(targets);
}

// Loops over value positions, each time skipping blanks, collecting a token and consuming its
// separator. With three targets, "2*1.5, 3" fills 1.5, 1.5 and 3, while "1,,3" fills only the
// first and returns null at the second comma. On any early return, filled tells how many leading
// targets were set.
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
    std::int32_t c = skip_blanks();
    if (c == kLineEnd) {
      if (!next_line()) {
        outcome.status = ReadStatus::end_of_input;
        return outcome;
      }
      continue;
    }
    if (c == ',' || c == '/') {
      outcome.status = ReadStatus::null;
      return outcome;
    }
    value_.clear();
    for (; c != kLineEnd && !ends_value(static_cast<char>(c)); c = peek()) {
      if (value_.size() == kValueLengthLimit) {
        outcome.status = ReadStatus::input_error;  // the rest goes with the line
        return outcome;
      }
      value_.push_back(static_cast<char>(c));
      take();
    }
    std::string_view token(value_);

    // Optional repeat prefix r*: digits only, not zero.
    std::int64_t repeat = 1;
    if (const std::size_t star = token.find('*'); star != std::string_view::npos) {
      const std::string_view count = token.substr(0, star);
      if (count.empty() || skip_digits(count, 0) != count.size() ||
          count.find_first_not_of('0') == std::string_view::npos) {
        outcome.status = ReadStatus::input_error;
        return outcome;
      }
      // Counts longer than nine digits are capped, which keeps stoll within range.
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
    // Copies beyond the last target are dropped: 5*2 with three targets left fills just those
    // three.
    for (; repeat > 0 && outcome.filled < needed; --repeat) {
      targets[static_cast<std::size_t>(outcome.filled++)] = value;
    }
    if (outcome.filled == needed) {
      break;
    }
    // The separator after a value: blanks, at most one comma, or a slash.
    c = skip_blanks();
    if (c == '/') {
      outcome.status = ReadStatus::null;
      return outcome;
    }
    // Only one comma is taken, so a second one is seen at the next value position and read as a
    // null.
    if (c == ',') {
      take();
    }
  }
  return outcome;
}

}  // namespace ferrokin
