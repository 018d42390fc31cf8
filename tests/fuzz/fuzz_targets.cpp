/*
 * Runs arbitrary bytes through the console reader, the record layouts and the whole program, and
 * throws a FuzzFinding at the first result that breaks a rule. Number forms and rendered records
 * are worked out a second time here, largely with the C library, and compared with what the code
 * under test gives. Each target cuts its bytes in its own way: plain text for the reader and the
 * layout parser, a choice of layout with its values for the writer, and an edition, answers and an
 * optional cooling file for a whole run.
 */
#include "fuzz/fuzz_targets.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <ferrokin/model/error.hpp>
#include "dialogue/console.hpp"
#include "dialogue/console_reading.hpp"
#include "dialogue/free_form_reader.hpp"
#include "editions/edition.hpp"
#include "fuzz/scratch_folder.hpp"
#include "records/record_layout.hpp"
#include "records/record_sink.hpp"
#include "records/record_writer.hpp"
#include "run/program_layouts.hpp"
#include "run/run_program.hpp"
#include "shared/program_errors.hpp"

namespace ferrokin::fuzz {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void finding(const std::string& what) {
  throw FuzzFinding(what);
}

void check(bool ok, const char* what) {
  if (!ok) {
    finding(what);
  }
}

std::string_view as_text(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Lines a stream of this text yields to getline.
std::size_t line_count(std::string_view text) {
  std::size_t lines = 0;
  for (char c : text) {
    lines += c == '\n' ? 1 : 0;
  }
  return lines + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Console reader

constexpr double kUnset = -7.25;  // what a target holds before its read

// The number forms, matched character by character rather than with
// std::regex, whose GCC 12 instantiation trips -Wmaybe-uninitialized under the
// sanitizers and would slow every fuzz input.
std::size_t digits_from(std::string_view text, std::size_t i) {
  // Stops at the first character that is not a digit. An index returned unchanged means there was
  // no digit, which the callers test for.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    ++i;
  }
  return i;
}

// The length of the sign is also the index at which the digits start.
std::size_t after_sign(std::string_view text) {
  return !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
}

// [+-]?[0-9]+
bool integer_form(std::string_view text) {
  const std::size_t start = after_sign(text);
  const std::size_t end = digits_from(text, start);
  // "+" fails because start and end are both 1; "12x" fails because the digits end at 2 of 3
  // characters.
  return end > start && end == text.size();
}

// [+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eEdD][+-]?[0-9]+)?
bool real_form(std::string_view text) {
  // For "-.5D+2" start is 1 and no digit follows, the fraction runs from 2 to 3, the exponent's
  // digits from 5 to 6, and 6 is the whole length.
  const std::size_t start = after_sign(text);
  std::size_t i = digits_from(text, start);
  bool mantissa = i > start;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = digits_from(text, i + 1);
    // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
    mantissa = mantissa || fraction > i + 1;
    i = fraction;
  }
  if (!mantissa) {
    return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    // When the letter is the last character, substr gets the length itself, which is allowed and
    // gives an empty view. The exponent then has no digits and the form is refused.
    const std::size_t exponent = i + 1 + after_sign(text.substr(i + 1));
    i = digits_from(text, exponent);
    if (i == exponent) {
      return false;
    }
  }
  return i == text.size();
}

// Every token of the text, as the reader cuts a line into values, against the
// number forms written as patterns and converted by the C library.
void check_tokens(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    // strchr also finds the string's own terminator, so a NUL byte ends a token just as a blank
    // does.
    while (end < text.size() && std::strchr(" \t,/\n\r", text[end]) == nullptr) {
      ++end;
    }
    std::string token(text.substr(start, end - start));
    start = end + 1;
    // Drops a repeat count up to the first asterisk: "3*1.5" is checked as "1.5", and "3*" leaves
    // nothing to check.
    if (const std::size_t star = token.find('*'); star != std::string::npos) {
      token = token.substr(star + 1);
    }
    if (token.empty() || token.size() > 80 || token.find('\0') != std::string::npos) {
      continue;
    }
    double value = kUnset;
    const bool accepted = parse_real(token, value);
    std::string c_form = token;
    // strtod does not know the letter D and would read "1D3" as 1, so the letter is changed first
    // and the result is 1000.
    for (char& c : c_form) {
      c = c == 'd' || c == 'D' ? 'e' : c;
    }
    const bool well_formed = real_form(token);
    if (accepted) {
      check(well_formed, "a real accepted outside the number forms");
      const double expected = std::strtod(c_form.c_str(), nullptr);
      // The sign is compared apart, since -0.0 == 0.0 would hide a lost minus sign.
      check(value == expected && std::signbit(value) == std::signbit(expected),
            "a real read differently from the C library");
    } else if (well_formed) {
      // Overflow is the one ground for refusing a well-formed real: "1e400" becomes infinite in
      // the C library.
      check(std::isinf(std::strtod(c_form.c_str(), nullptr)),
            "a well-formed real within range refused");
    } else {
      check(value == kUnset, "a refused real changed its target");
    }

    std::int32_t whole = 0;
    const bool whole_accepted = parse_integer(token, whole);
    // Fewer than 15 characters cannot overflow a long long. Longer tokens of the right form meet
    // neither branch below, so nothing is demanded of them.
    const bool whole_form =
        integer_form(token) && token.find("+-") == std::string::npos && token.size() < 15;
    if (whole_form) {
      const long long expected = std::strtoll(token.c_str(), nullptr, 10);
      const bool in_range = expected >= std::numeric_limits<std::int32_t>::min() &&
                            expected <= std::numeric_limits<std::int32_t>::max();
      // Must hold both ways: 2147483647 has to be taken and 2147483648 refused.
      check(whole_accepted == in_range, "a whole number refused within 32 bits or taken beyond");
      check(!whole_accepted || whole == expected, "a whole number read wrongly");
    } else if (!integer_form(token)) {
      check(!whole_accepted, "a whole number accepted outside its form");
    }
  }
}

// Throws the records away once it has seen that each put is non-empty and closes with a line end.
class CountingSink final : public RecordSink {
 public:
  void put(std::string_view records) override {
    check(!records.empty() && records.back() == '\n', "a record without its line end");
  }
};

}  // namespace

// Uses the same text three times: token by token, through direct reads of each kind in turn, and
// through the dialogue's own questions. The number of lines bounds both loops, which shows up a
// read that takes no input.
void console_reader(std::span<const std::uint8_t> data) {
  const std::string text(as_text(data));
  const std::size_t lines = line_count(text);
  check_tokens(text);

  // Every read starts on a fresh line, so the input runs out after at most
  // one read per line.
  {
    std::istringstream in(text);
    FreeFormReader reader(in);
    for (std::size_t reads = 0;; ++reads) {
      // With n lines, reads 0 to n - 1 can each use one up, and read n at the latest must report
      // the end of input.
      check(reads <= lines, "more reads than lines");
      ReadStatus status = ReadStatus::value;
      if (reads % 3 == 0) {
        double target = kUnset;
        status = reader.read_real(target);
        // A finite value is demanded only with the value status. Under any other status the target
        // must still hold kUnset, so a half-done read cannot leak out.
        check(status == ReadStatus::value ? std::isfinite(target) : target == kUnset,
              "one real: target not as the status says");
      } else if (reads % 3 == 1) {
        double row[2] = {kUnset, kUnset};
        const ReadOutcome outcome = reader.read_reals(row);
        status = outcome.status;
        check(outcome.filled >= 0 && outcome.filled <= 2, "filled out of range");
        check((status == ReadStatus::value) == (outcome.filled == 2),
              "a row complete without its status, or the reverse");
        // The count says how many leading places were written: with filled at 1, row[0] must be
        // finite and row[1] still kUnset.
        for (std::int32_t i = 0; i < 2; ++i) {
          check(i < outcome.filled ? std::isfinite(row[i]) : row[i] == kUnset,
                "a row value not as filled says");
        }
      } else {
        std::int32_t target = -7;
        status = reader.read_integer(target);
        check(status == ReadStatus::value || target == -7,
              "a failed whole read changed its target");
      }
      if (status == ReadStatus::end_of_input) {
        break;
      }
    }
  }

  // The dialogue's readings re-ask without end on bad lines; only the end of
  // input stops them, and each call takes at least one line.
  std::istringstream in(text);
  // The stream and the sink are declared before the console built on them, so both outlive it.
  CountingSink sink;
  Console console{FreeFormReader(in), RecordWriter(sink)};
  std::size_t calls = 0;
  try {
    // Has no exit of its own: the loop ends when a reading throws at the end of input, or when a
    // check fails.
    for (;; ++calls) {
      check(calls <= lines, "more dialogue reads than lines");
      double value = 0.5;
      if (calls % 2 == 0) {
        reed(console, value);
        check(std::isfinite(value), "reed gave a value that is not finite");
      } else {
        // Starts outside the limits 0 to 1, so a bound that returned without changing the value
        // would be caught.
        value = 2.0;
        bound(console, value, 0.0, 1.0);
        check(value >= 0.0 && value <= 1.0, "bound returned a value outside its limits");
      }
    }
  } catch (const Error& error) {
    check(error.kind() == program_error::end_of_input,
          "the dialogue ended other than by end of input");
  }
}

// ---------------------------------------------------------------------------
// Record writer

namespace {

// The list is built at the first call and kept, so later inputs do not pay for it again.
const LayoutList& layouts() {
  static const LayoutList list = program_layouts();
  return list;
}

// Reads the fuzz bytes in order; zeros once they run out.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
  std::uint8_t byte() { return pos_ < data_.size() ? data_[pos_++] : 0; }
  template <typename T>
  T raw() {
    // Takes as many bytes as T has and copies them over, which avoids the alignment and aliasing
    // trouble of a cast. T must be trivially copyable.
    unsigned char buffer[sizeof(T)] = {};
    for (unsigned char& b : buffer) {
      b = byte();
    }
    T value;
    std::memcpy(&value, buffer, sizeof(T));
    return value;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// The values the report meets at its edges; other selector bytes take raw bits.
double real_value(Bytes& in) {
  static const double kSpecial[] = {
      std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      0.0,
      -0.0,
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::max(),
      0.5,
      2.5,
      -0.005,
      9.995,
      1e10,
      -273.1499938964844,
      0.099999999999999992,
  };
  // Selectors 0 to 15 pick from the table; from 16 up the next eight bytes become the value, which
  // may be any bit pattern. Once the input has run out the selector is 0, so the remaining reals
  // are NaN.
  const std::uint8_t selector = in.byte();
  if (selector < std::size(kSpecial)) {
    return kSpecial[selector];
  }
  return in.raw<double>();
}

// Sets the text to the right. Text longer than the width comes back whole, so callers that must
// not overrun test the length first.
std::string pad(const std::string& text, std::int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

std::string stars(std::int32_t width) {
  return std::string(static_cast<std::size_t>(width), '*');
}

// Uses the long word where it fits, then the short one, then asterisks. Positive infinity changes
// at widths 8 and 3, negative at 9 and 4 because of its sign. A NaN shows no sign.
std::string expect_non_finite(double v, std::int32_t w) {
  if (std::isnan(v)) {
    return w < 3 ? stars(w) : pad("NaN", w);
  }
  if (v > 0) {
    return w < 3 ? stars(w) : pad(w >= 8 ? "Infinity" : "Inf", w);
  }
  return w < 4 ? stars(w) : pad(w >= 9 ? "-Infinity" : "-Inf", w);
}

std::string expect_fit(bool negative, const std::string& digits, std::int32_t w) {
  std::string text = (negative ? "-" : "") + digits;
  // The zero before the point is given up only when the field is too narrow: -0.01 fits width 5 as
  // it is, becomes "-.01" in width 4 and three asterisks in width 3.
  if (static_cast<std::int32_t>(text.size()) > w && digits.rfind("0.", 0) == 0) {
    text = (negative ? "-" : "") + digits.substr(1);
  }
  return static_cast<std::int32_t>(text.size()) > w ? stars(w) : pad(text, w);
}

// The C library's printf forms the digits here, independently of the writer.
std::string expect_fixed(double v, std::int32_t w, std::int32_t d) {
  if (!std::isfinite(v)) {
    return expect_non_finite(v, w);
  }
  // The largest double has 309 digits before the point, so 400 characters beyond the decimals
  // leave room for them, the point and the terminator.
  std::vector<char> buffer(static_cast<std::size_t>(d) + 400);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", d, std::fabs(v));
  std::string digits(buffer.data());
  // printf leaves out the point when no decimals are asked for, but the field shows it: 3 is
  // written "3.".
  if (d == 0) {
    digits += '.';
  }
  // The digits were formed from the absolute value and the sign comes from the sign bit, so -0.0
  // and small negatives rounded to zero keep their minus.
  return expect_fit(std::signbit(v), digits, w);
}

std::string expect_exponent(double v, std::int32_t w, std::int32_t d) {
  if (!std::isfinite(v)) {
    return expect_non_finite(v, w);
  }
  std::string fraction(static_cast<std::size_t>(d), '0');
  int exponent = 0;
  if (v != 0.0) {
    std::vector<char> buffer(static_cast<std::size_t>(d) + 32);
    // printf puts one digit before the point and this form none, so one decimal fewer is asked for
    // and the exponent goes up by one. With d at 3, 1234.5 prints as "1.23e+03" and becomes
    // "0.123D+04". Zero skips this and keeps exponent 0.
    std::snprintf(buffer.data(), buffer.size(), "%.*e", d - 1, std::fabs(v));
    const std::string text(buffer.data());
    const std::size_t e = text.find('e');
    fraction.clear();
    for (char c : text.substr(0, e)) {
      if (c != '.') {
        fraction.push_back(c);
      }
    }
    exponent = std::atoi(text.c_str() + e + 1) + 1;
  }
  const int magnitude = std::abs(exponent);
  char exponent_text[16];
  // A three-digit exponent takes the place of the letter, so the field keeps its length: with d at
  // 3, 1e150 gives "0.100+151".
  if (magnitude > 99) {
    std::snprintf(exponent_text, sizeof exponent_text, "%c%03d", exponent < 0 ? '-' : '+',
                  magnitude);
  } else {
    std::snprintf(exponent_text, sizeof exponent_text, "D%c%02d", exponent < 0 ? '-' : '+',
                  magnitude);
  }
  return expect_fit(std::signbit(v), "0." + fraction + exponent_text, w);
}

std::string expect_integer(std::int32_t v, std::int32_t w) {
  const std::string text = std::to_string(v);
  return static_cast<std::int32_t>(text.size()) > w ? stars(w) : pad(text, w);
}

// Cuts from the right when the text is too long, keeping its first characters, and sets shorter
// text to the right. Unlike numbers, text never turns into asterisks.
std::string expect_text(std::string_view v, std::int32_t w) {
  const auto width = static_cast<std::size_t>(w);
  return v.size() >= width ? std::string(v.substr(0, width))
                           : std::string(width - v.size(), ' ') + std::string(v);
}

// The whole rendering of a layout with its values, descriptor by descriptor.
std::string expect_layout(const RecordLayout& layout, const std::vector<RecordValue>& values) {
  std::string out;
  std::size_t next = 0;
  for (const RecordLayout::Descriptor& d : layout.descriptors()) {
    using Kind = RecordLayout::Kind;
    if (d.kind == Kind::literal) {
      out += d.literal;
      continue;
    }
    if (d.kind == Kind::blanks) {
      out += std::string(static_cast<std::size_t>(d.width), ' ');
      continue;
    }
    if (d.kind == Kind::slash) {
      out += '\n';
      continue;
    }
    // Rendering stops at the first data descriptor left without a value. Literals, blanks and line
    // ends before it have been written by then; those after it are not.
    if (next == values.size()) {
      break;
    }
    const RecordValue& v = values[next++];
    if (d.kind == Kind::fixed) {
      out += expect_fixed(std::get<double>(v), d.width, d.decimals);
    } else if (d.kind == Kind::exponent) {
      out += expect_exponent(std::get<double>(v), d.width, d.decimals);
    } else if (d.kind == Kind::integer) {
      out += expect_integer(std::get<std::int32_t>(v), d.width);
    } else {
      out += expect_text(std::get<std::string_view>(v), d.width);
    }
  }
  return out + '\n';
}

// A free-form record: one blank, the values one blank apart; a real in 25
// columns that reads back as exactly the same double.
void check_free(const std::string& record, const std::vector<RecordValue>& values) {
  check(!record.empty() && record.back() == '\n', "free-form record without its line end");
  std::size_t pos = 1;
  check(record[0] == ' ', "free-form record not starting with a blank");
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) {
      check(pos < record.size() && record[pos] == ' ', "free-form values not one blank apart");
      ++pos;
    }
    const RecordValue& v = values[i];
    if (const auto* text = std::get_if<std::string_view>(&v)) {
      // compare stops at the end of the record, so text cut short comes out unequal.
      check(record.compare(pos, text->size(), *text) == 0, "free-form text changed");
      pos += text->size();
    } else if (const auto* whole = std::get_if<std::int32_t>(&v)) {
      // The smallest 32-bit value, -2147483648, takes exactly these 11 columns.
      check(record.compare(pos, 11, pad(std::to_string(*whole), 11)) == 0,
            "free-form integer not in 11 columns");
      pos += 11;
    } else {
      const double real = std::get<double>(v);
      check(pos + 25 <= record.size(), "free-form real cut short");
      const std::string field = record.substr(pos, 25);
      pos += 25;
      if (!std::isfinite(real)) {
        check(field == pad(std::isnan(real) ? "NaN" : (real > 0 ? "Infinity" : "-Infinity"), 25),
              "free-form non-finite real");
        continue;
      }
      // strtod passes over the leading blanks and stops at the trailing ones, so the field needs
      // no trimming.
      const double back = std::strtod(field.c_str(), nullptr);
      check(back == real && std::signbit(back) == std::signbit(real),
            "free-form real does not read back as the same double");
      const bool fixed = field.find('E') == std::string::npos;
      const double magnitude = std::fabs(real);
      if (fixed) {
        check(field.substr(20) == "     ", "free-form fixed real not followed by 5 blanks");
        // The limits of the two forms overlap slightly, so a value right at 0.1 or 1e17 may be
        // written either way.
        check(magnitude == 0.0 || (magnitude >= 0.0999999999999999 && magnitude < 1.0000000001e17),
              "free-form fixed form outside 0.1 to 1e17");
      } else {
        check(magnitude != 0.0 && (magnitude < 0.1000000000000001 || magnitude >= 0.9999999999e17),
              "free-form exponent form inside 0.1 to 1e17");
      }
    }
  }
  // Only the line end may be left after the last value.
  check(pos + 1 == record.size(), "free-form record longer than its values");
}

}  // namespace

// The first byte picks the layout, the second how many values to give, and the rest make up the
// values. Each value has the type its descriptor asks for, so a refusal by render is itself a
// finding.
void record_writer(std::span<const std::uint8_t> data) {
  Bytes in(data);
  const LayoutList& list = layouts();
  const NamedLayout& chosen = list[in.byte() % list.size()];
  const RecordLayout& layout = *chosen.layout;
  // May be fewer than the layout takes, down to none, so records that break off early are tried as
  // well.
  const std::size_t count = std::min<std::size_t>(in.byte(), layout.data_descriptor_count());

  std::vector<std::string> texts;
  // Without the reserve, a growing vector would move its strings, and a view of a short one kept
  // inside the string object would dangle.
  texts.reserve(count);  // the values below view these strings
  std::vector<RecordValue> values;
  for (const RecordLayout::Descriptor& d : layout.descriptors()) {
    if (values.size() == count) {
      break;
    }
    switch (d.kind) {
      case RecordLayout::Kind::fixed:
      case RecordLayout::Kind::exponent:
        values.emplace_back(real_value(in));
        break;
      case RecordLayout::Kind::integer:
        values.emplace_back(in.raw<std::int32_t>());
        break;
      case RecordLayout::Kind::text: {
        std::string& text = texts.emplace_back();
        // The length is 0 to 63, and the characters may be any bytes, line ends and NULs included.
        for (std::uint8_t n = in.byte() % 64; n > 0; --n) {
          text.push_back(static_cast<char>(in.byte()));
        }
        values.emplace_back(std::string_view(text));
        break;
      }
      default:
        break;
    }
  }

  std::string rendered;
  try {
    rendered = layout.render(values);
  } catch (const std::exception& error) {
    // Caught so that the finding can name the layout along with the error.
    finding(std::string("layout ") + std::string(chosen.name) +
            " refused its values: " + error.what());
  }
  const std::string expected = expect_layout(layout, values);
  if (rendered != expected) {
    finding("layout " + std::string(chosen.name) + " rendered\n" + rendered + "instead of\n" +
            expected);
  }
  // The same values also go through the free form, which needs no layout.
  check_free(render_free(values), values);
}

namespace {

// The text with its blanks outside literals taken out: what the parse reads.
std::string without_blanks(std::string_view text) {
  std::string out;
  bool in_literal = false;
  for (char c : text) {
    // The closing quote has already switched the state off, so quotes are kept by a test of their
    // own. A doubled apostrophe closes and reopens the literal: ( 'a b' ) becomes ('a b').
    in_literal = c == '\'' ? !in_literal : in_literal;
    if (in_literal || c == '\'' || (c != ' ' && c != '\t')) {
      out.push_back(c);
    }
  }
  return out;
}

// The fault of a malformed layout, after the layout's own text, which it must
// name; the message ends at a NUL of the text, and the fault is then unknown.
std::string fault_of(const std::string& text, const std::string& message) {
  const std::string named = "bad record layout " + text + ": ";
  // what() gives a C string, which a NUL in the layout cuts short. Taking out blanks leaves a NUL
  // in place, so the faults of both texts are then unknown alike and compare equal.
  const std::size_t nul = named.find('\0');
  if (nul != std::string::npos) {
    check(message == named.substr(0, nul), "a layout's fault does not name the layout");
    return "";
  }
  check(message.rfind(named, 0) == 0, "a layout's fault does not name the layout");
  return message.substr(named.size());
}

// Consecutive literals as one: a literal with an apostrophe is held as two.
std::vector<LayoutDescriptor> joined_literals(std::span<const LayoutDescriptor> descriptors,
                                              std::vector<std::string>& literals) {
  std::vector<LayoutDescriptor> joined;
  // The joined descriptors view these strings, so the vector must not grow past its reserve here,
  // and the caller must keep it for as long as it uses the result.
  literals.reserve(descriptors.size());
  for (const LayoutDescriptor& d : descriptors) {
    if (d.kind == LayoutKind::literal && !joined.empty() &&
        joined.back().kind == LayoutKind::literal) {
      literals.back() += d.literal;
      // Appending may move the characters, so the view is taken afresh each time.
      joined.back().literal = literals.back();
      continue;
    }
    joined.push_back(d);
    if (d.kind == LayoutKind::literal) {
      joined.back().literal = literals.emplace_back(d.literal);
    }
  }
  return joined;
}

}  // namespace

// Parses the text as it is and again without its blanks, and demands the same descriptors or the
// same fault. An accepted layout is then rendered without values and with all of them.
void layout_text(std::span<const std::uint8_t> data) {
  const std::string text(as_text(data));
  std::string fault;
  std::optional<ParsedLayout> layout;
  try {
    layout.emplace(text);
  } catch (const std::invalid_argument& error) {
    fault = fault_of(text, error.what());
  }
  // Blanks outside literals do not count: the text without them reads the same.
  const std::string squeezed = without_blanks(text);
  try {
    const ParsedLayout again(squeezed);
    // Has to come first: the comparison below reads the first layout, which is there only if its
    // parse succeeded.
    check(layout.has_value(), "a layout rejected with blanks is accepted without them");
    // One vector for each side, both alive until the comparison is done, because the joined
    // descriptors view their strings.
    std::vector<std::string> literals, literals_again;
    check(joined_literals(layout->descriptors(), literals) ==
              joined_literals(again.descriptors(), literals_again),
          "a layout reads otherwise without its blanks");
  } catch (const std::invalid_argument& error) {
    check(!layout.has_value(), "a layout accepted with blanks is rejected without them");
    check(fault_of(squeezed, error.what()) == fault,
          "a layout is rejected for another fault without its blanks");
  }
  if (!layout.has_value()) {
    return;
  }
  // Every literal is a piece of the layout's own text.
  const std::string_view own = layout->text();
  check(own == text, "a parsed layout changed its text");
  std::int64_t data_columns = 0;
  std::vector<RecordValue> values;
  for (const LayoutDescriptor& d : layout->descriptors()) {
    if (d.kind == LayoutKind::literal) {
      // Compares addresses rather than characters, so a literal pointing into some other copy of
      // the text is caught. An empty literal may point anywhere.
      check(d.literal.empty() || (d.literal.data() >= own.data() &&
                                  d.literal.data() + d.literal.size() <= own.data() + own.size()),
            "a literal outside the layout's text");
    } else if (d.kind == LayoutKind::fixed || d.kind == LayoutKind::exponent) {
      values.emplace_back(-2.5);
    } else if (d.kind == LayoutKind::integer) {
      values.emplace_back(std::int32_t{-25});
    } else if (d.kind == LayoutKind::text) {
      values.emplace_back(std::string_view("text"));
    }
    // Added up in 64 bits, so that many wide descriptors cannot overflow the sum before it is
    // tested.
    data_columns += d.kind == LayoutKind::literal ? 0 : d.width;
  }
  check(values.size() == layout->data_descriptor_count(), "data descriptors miscounted");
  // With no values, only what stands before the first data descriptor may appear.
  check(layout->render({}) == expect_layout(*layout, {}), "a layout rendered without values");
  // A short text can ask for very wide fields, which would cost memory and time in both
  // renderings.
  if (data_columns <= 1 << 20) {  // at most a megabyte of record
    check(layout->render(values) == expect_layout(*layout, values),
          "a layout rendered with all its values");
  }
}

// ---------------------------------------------------------------------------
// Whole run

namespace {

// The length is given because a view made from the pointer alone would end at the first NUL and be
// empty.
constexpr std::string_view kSeparator{"\0\0", 2};

// The lines are views without their line ends, so the text must outlive them. Empty text gives no
// lines, and a last piece without a line end is a finding.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    check(end != std::string_view::npos, "a record without its line end");
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The report file holds report records only, each also written to the console.
void check_report_on_console(std::string_view report, std::string_view console) {
  const std::vector<std::string_view> shown = split_lines(console);
  std::size_t at = 0;
  for (std::string_view line : split_lines(report)) {
    // Moves forward only, so each console line serves once. With a, b, a, c on the console, the
    // report b, c matches at positions 1 and 3, while c, b fails. Taking the earliest match leaves
    // the most lines for the rest.
    while (at < shown.size() && shown[at] != line) {
      ++at;
    }
    check(at < shown.size(), "a line of \"out\" that the console did not show in that order");
    ++at;
  }
}

// The trace file holds trace records (three reals and the step number) and
// maximum-reached records.
void check_trace(std::string_view trace) {
  for (std::string_view line : split_lines(trace)) {
    if (line == "  MAXIMUM VOLUME FRACTION REACHED") {
      continue;
    }
    // Makes 90 columns: a leading blank, a real of 25, two more with a blank before each, and a
    // blank with the 11 columns of the step.
    check(line.size() == 1 + 25 + 2 * 26 + 12, "a trace record of the wrong length");
    // The step number fills the last 11 columns; strtol passes over the blanks before it.
    const std::string step(line.substr(line.size() - 11));
    check(std::strtol(step.c_str(), nullptr, 10) >= 1, "a trace record without its step");
  }
}

}  // namespace

// Builds the input that whole_run takes apart. A null cooling writes no separator and so gives a
// run without that file, while an empty string gives an empty file. The console text must not hold
// two NULs in a row, or it would be split there.
std::string whole_run_input(int edition, const std::string& console, const std::string* cooling) {
  std::string input(1, edition == 4 ? '4' : '3');
  input += console;
  if (cooling != nullptr) {
    input += kSeparator;
    input += *cooling;
  }
  return input;
}

void whole_run(std::span<const std::uint8_t> data) {
  static const ScratchFolder folder("fuzz");
  folder.empty();

  const std::string_view text = as_text(data);
  // The lowest bit of the first byte chooses: '4' is even and takes edition4, '3' is odd and takes
  // edition3. Empty input goes to edition3.
  const Edition& edition = !text.empty() && (text[0] & 1) == 0 ? edition4() : edition3();
  const std::string_view rest = text.empty() ? text : text.substr(1);
  const std::size_t split = rest.find(kSeparator);
  // Without a separator split is npos, and the whole rest becomes the answers.
  const std::string answers(rest.substr(0, split));
  if (split != std::string_view::npos) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the program runs.
    std::ofstream(folder.path() / "cooling", std::ios::binary) << rest.substr(split + 2);
  }

  std::istringstream in(answers);
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_program(edition, in, out, err, folder.path());
  const std::string errors = err.str();
  const std::string prefix = std::string(edition.program_name) + ": ";
  if (status == 0) {
    check(errors.empty(), "a normal stop with an error report");
    check(fs::exists(folder.path() / "out") && fs::exists(folder.path() / "ruf"),
          "a normal stop without its report and trace files");
  } else {
    check(status == 1, "an exit status other than 0 and 1");
    // The first line end must also be the last character, which allows exactly one line. With no
    // errors at all both sides of that test would be equal, so the prefix test is what catches the
    // missing report.
    check(errors.rfind(prefix, 0) == 0 && errors.find('\n') == errors.size() - 1,
          "an early end without one error report");
    // A well-formed report is still a finding when it tells of an internal error; its text is
    // passed on whole.
    if (errors.find("internal error") != std::string::npos) {
      finding(errors);
    }
  }
  const std::string console = out.str();
  // Applies after an early end too: whatever had been written by then must keep the same rules.
  check_report_on_console(slurp(folder.path() / "out"), console);
  check_trace(slurp(folder.path() / "ruf"));
}

}  // namespace ferrokin::fuzz
