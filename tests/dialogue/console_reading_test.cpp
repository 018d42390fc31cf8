/*
 * Tests the two ways of reading an answer: reed and bound ask again until the answer can be used,
 * while the plain reads throw at the first malformed one. A test scripts its answers with Answer,
 * the console takes them line by line, and out_ gathers the records written, so both the value and
 * the exact text can be checked. End of input throws an Error.
 */
#include "dialogue/console_reading.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <ferrokin/model/error.hpp>
#include "shared/program_errors.hpp"
#include "support/string_sink.hpp"

namespace ferrokin {
namespace {

const std::string kIncorrect = std::string(19, ' ') + " Incorrect Input. Try again\n\n";

std::string OutOfBounds(const std::string& lower, const std::string& upper) {
  return std::string(12, ' ') + " Input value out of bounds\n" + std::string(14, ' ') +
         " The limits are " + lower + " to " + upper + "\n\n";
}

class ConsoleReading : public ::testing::Test {
 protected:
  void Answer(const std::string& text) { in_.str(text); }

  // The stream and the sink are declared before console_, which is built on them: members are
  // constructed in this order.
  std::istringstream in_;
  testing::StringSink out_;
  Console console_{FreeFormReader(in_), RecordWriter(out_)};
};

TEST_F(ConsoleReading, ReedAsksAgainAfterEachMalformedLine) {
  // The empty third line is skipped without a record, so four lines give two complaints and a
  // value.
  Answer("abc\n1.5abc\n\n2.5\n");
  double value = 0.0;
  reed(console_, value);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(out_.text, kIncorrect + kIncorrect);
}

TEST_F(ConsoleReading, ReedLeavesTheTargetOnANullAnswer) {
  Answer(",\n");
  double value = 0.3;
  reed(console_, value);
  EXPECT_EQ(value, 0.3);
  EXPECT_EQ(out_.text, "");
}

TEST_F(ConsoleReading, BoundWritesItsRecordFirstAndRepeatsUntilInside) {
  // Out of limits, then malformed, then still out, then inside.
  Answer("abc\n7\n1.5\n");
  double value = 5.0;
  const double lower = 0.0001;
  const double upper = 2.0;
  // The starting 5.0 is refused before anything is read. Then abc draws only the malformed record,
  // 7 draws the limits again, and 1.5 is accepted.
  bound(console_, value, lower, upper);
  EXPECT_EQ(value, 1.5);
  const std::string limits = OutOfBounds("  0.1000D-03", "  0.2000D+01");
  EXPECT_EQ(out_.text, limits + kIncorrect + limits);
}

TEST_F(ConsoleReading, BoundAcceptsBothLimits) {
  Answer("2\n");
  double value = -1.0;
  bound(console_, value, 0.0, 2.0);
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(out_.text, OutOfBounds("  0.0000D+00", "  0.2000D+01"));
}

TEST_F(ConsoleReading, EndOfInputEndsTheRun) {
  Answer("abc\n");
  double value = 0.0;
  try {
    reed(console_, value);
    FAIL() << "reed returned at end of input";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), program_error::end_of_input);
    EXPECT_STREQ(error.what(), "end of console input while an answer was awaited");
  }
  EXPECT_EQ(out_.text, kIncorrect);
}

TEST_F(ConsoleReading, PlainReadsHaveNoRecovery) {
  Answer("y\n");
  try {
    plain_read_real(console_, 0.0);
    FAIL() << "a malformed plain read returned";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), program_error::input_error);
    EXPECT_STREQ(error.what(), "malformed answer at the console: a number was expected");
  }
  EXPECT_EQ(out_.text, "");  // no input-error record, no re-asking
}

TEST_F(ConsoleReading, PlainReadOfAWholeNumber) {
  Answer("3\n,\n2.0\n");
  EXPECT_EQ(plain_read_integer(console_, 0), 3);
  // The comma is a null answer, so the 0 passed in comes back.
  EXPECT_EQ(plain_read_integer(console_, 0), 0);  // null keeps the starting value
  try {
    plain_read_integer(console_, 0);
    FAIL() << "2.0 accepted as a whole number";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), program_error::input_error);
    EXPECT_STREQ(error.what(), "malformed answer at the console: a whole number was expected");
  }
  EXPECT_THROW(plain_read_integer(console_, 0), Error);  // end of input
}

}  // namespace
}  // namespace ferrokin
