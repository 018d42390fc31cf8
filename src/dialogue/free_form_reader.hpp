#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string>

namespace ferrokin {

enum class ReadStatus {
  value,         // every value the read needs was supplied
  null,          // a null value or a slash: the remaining targets keep what they held
  input_error,   // something that is not a number where one was expected
  end_of_input,  // the input ended while a value was awaited
};

struct ReadOutcome {
  ReadStatus status = ReadStatus::value;
  std::int32_t filled = 0;  // targets given a value, in order, before the read ended
};

// Free-form (list-directed) reading of numbers from a text stream, one read per
// call, every read starting on a fresh line. Values are separated by blanks,
// tabs, a comma or the line end; a slash ends the read; r*c repeats c; whatever
// follows the last value a read needs is discarded with the rest of its line.
//
// A line is read as a stream: each value is taken from it as it comes and the
// rest of the line is discarded without being kept, so a line of any length
// takes no more memory than its longest value. A value longer than
// kValueLengthLimit characters is an input error.
class FreeFormReader {
 public:
  // No number needs more than a few hundred characters; a value beyond this is
  // refused rather than kept, whatever follows it.
  static constexpr std::size_t kValueLengthLimit = std::size_t{1} << 20;

  explicit FreeFormReader(std::istream& in) : in_(&in) {}

  // Reads targets.size() reals; the values may continue on following lines.
  ReadOutcome read_reals(std::span<double> targets);

  ReadStatus read_real(double& target) { return read_reals(std::span<double>(&target, 1)).status; }

  // Reads one whole number (sign and digits only, within 32 bits).
  ReadStatus read_integer(std::int32_t& target);

 private:
  template <typename T>
  ReadOutcome read_values(std::span<T> targets);

  // Discards what is left of the current line and starts the next one; false
  // when the input has no line left.
  bool next_line();

  // The next character of the current line, left unread, or kLineEnd at the
  // line feed (or a carriage return before it) and at the end of the input.
  std::int32_t peek();
  void take() { held_ = kNothingHeld; }
  // Takes the blanks at the reading position; returns what follows them, as peek.
  std::int32_t skip_blanks();

  static constexpr std::int32_t kEndOfFile = std::char_traits<char>::eof();
  static constexpr std::int32_t kLineEnd = -2;
  static constexpr std::int32_t kNothingHeld = -3;

  std::istream* in_;
  std::int32_t held_ = kNothingHeld;  // a character taken from the stream and not yet used
  bool in_line_ = false;              // a line has begun and its end is not yet taken
  std::string value_;                 // the value being read, at most kValueLengthLimit long
};

// Parses a whole token as a real in one of the accepted number forms: optional
// sign, digits with at most one point, optional exponent E/D with optional sign.
// False for any other text and for a number too large for a double.
bool parse_real(std::string_view token, double& value);

// Parses a whole token as a 32-bit whole number: optional sign and digits.
bool parse_integer(std::string_view token, std::int32_t& value);

}  // namespace ferrokin
