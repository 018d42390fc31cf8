/*
 * Feeds text to FreeFormReader and checks the status and the target after each read. Tables of
 * cases cover one real, one whole number and a pair of reals, with a new reader for each case. The
 * other tests read several times from one reader, to show that a read leaves nothing of its line
 * to the next, or use GeneratedInput, which makes huge lines piece by piece and counts how much of
 * them the reader took.
 */
#include "dialogue/free_form_reader.hpp"
#include "support/case_names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>

namespace ferrokin {
namespace {

// No input below spells this number, so finding it in the target shows that the read wrote nothing
// there.
constexpr double kUnchanged = -7.25;  // what the target held before the read

struct RealCase {
  const char* input;
  ReadStatus status;
  double value;  // the target after the read
};

// GoogleTest finds this through the namespace of its argument, so it must stay beside the type. It
// puts the input text into failure messages in place of raw bytes.
void PrintTo(const RealCase& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

class ReadOneReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(ReadOneReal, GivesTheValueOrTheOutcome) {
  const RealCase& c = GetParam();
  std::istringstream in(c.input);
  FreeFormReader reader(in);
  double target = kUnchanged;
  EXPECT_EQ(reader.read_real(target), c.status);
  EXPECT_EQ(target, c.value);
}

// Overflow and underflow differ: 1e400 is an error, 1e-400 is a valid zero. A repeat count needs
// digits without a sign and above zero. 3*0.4 supplies 0.4 to this single read, while 3* with a
// blank or line end behind it supplies a null. The index goes into CaseName with the input, since
// inputs such as 0.4 with different endings look alike.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadOneReal,
    ::testing::Values(
        // Number forms.
        RealCase{"0.4\n", ReadStatus::value, 0.4}, RealCase{"  \t 0.4\n", ReadStatus::value, 0.4},
        RealCase{"-2\n", ReadStatus::value, -2.0}, RealCase{"+.5\n", ReadStatus::value, 0.5},
        RealCase{"5.\n", ReadStatus::value, 5.0}, RealCase{"1.5e2\n", ReadStatus::value, 150.0},
        RealCase{"1.5D2\n", ReadStatus::value, 150.0},
        RealCase{"1.5d-2\n", ReadStatus::value, 0.015}, RealCase{"2E+1\n", ReadStatus::value, 20.0},
        RealCase{"-0\n", ReadStatus::value, -0.0}, RealCase{"1e-400\n", ReadStatus::value, 0.0},
        RealCase{"4.9e-324\n", ReadStatus::value, std::numeric_limits<double>::denorm_min()},
        // Value ends at a blank, comma, slash or line end; the rest is lost.
        RealCase{"0.4 0.5\n", ReadStatus::value, 0.4},
        RealCase{"0.4,0.5\n", ReadStatus::value, 0.4}, RealCase{"0.4/\n", ReadStatus::value, 0.4},
        RealCase{"0.4 abc\n", ReadStatus::value, 0.4},
        RealCase{"0.4", ReadStatus::value, 0.4},  // no line feed before the end
        RealCase{"0.4\r\n", ReadStatus::value, 0.4}, RealCase{"0.4\t\n", ReadStatus::value, 0.4},
        // Only a carriage return just before the line end belongs to it.
        RealCase{"0.4\r", ReadStatus::value, 0.4},
        RealCase{"0.4\r\r\n", ReadStatus::input_error, kUnchanged},
        RealCase{"0.4\r5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"\r\r\n7\n", ReadStatus::input_error, kUnchanged},
        // Blank lines supply nothing: the read goes on to the next line.
        RealCase{"\n\n   \n\t\n7\n", ReadStatus::value, 7.0},
        RealCase{"\r\n7\n", ReadStatus::value, 7.0},
        // Repeat prefix.
        RealCase{"3*0.4\n", ReadStatus::value, 0.4}, RealCase{"1*2\n", ReadStatus::value, 2.0},
        RealCase{"0*5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"00*5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"-2*5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"+2*5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"*5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"2*3*5\n", ReadStatus::input_error, kUnchanged},
        // Null values leave the target unchanged.
        RealCase{",\n", ReadStatus::null, kUnchanged},
        RealCase{"  , 5\n", ReadStatus::null, kUnchanged},
        RealCase{"/\n", ReadStatus::null, kUnchanged},
        RealCase{"3*\n", ReadStatus::null, kUnchanged},
        RealCase{"3* 5\n", ReadStatus::null, kUnchanged},
        // Anything else is an input error.
        RealCase{"abc\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1.5abc\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1..5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1.2.3\n", ReadStatus::input_error, kUnchanged},
        RealCase{"-\n", ReadStatus::input_error, kUnchanged},
        RealCase{".\n", ReadStatus::input_error, kUnchanged},
        RealCase{"+-1\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1+5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1e\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1e+\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1.5q0\n", ReadStatus::input_error, kUnchanged},
        RealCase{"e5\n", ReadStatus::input_error, kUnchanged},
        RealCase{"inf\n", ReadStatus::input_error, kUnchanged},
        RealCase{"nan\n", ReadStatus::input_error, kUnchanged},
        RealCase{"0x10\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1;\n", ReadStatus::input_error, kUnchanged},
        RealCase{"1e400\n", ReadStatus::input_error, kUnchanged},
        RealCase{"-1e400\n", ReadStatus::input_error, kUnchanged},
        RealCase{"\xc3\xa9\n", ReadStatus::input_error, kUnchanged},
        // End of input while a value is awaited.
        RealCase{"", ReadStatus::end_of_input, kUnchanged},
        RealCase{"\n  \n", ReadStatus::end_of_input, kUnchanged}),
    [](const auto& info) { return testing::CaseName(info.index, info.param.input); });

TEST(ReadOneReal, EmbeddedNulIsNotASeparator) {
  // The octal escape takes three digits, so the text is 1, NUL, 2 and a line feed. The length must
  // be given, because a string built from the pointer alone would end at the NUL.
  std::istringstream in(std::string("1\0002\n", 4));
  FreeFormReader reader(in);
  double target = kUnchanged;
  EXPECT_EQ(reader.read_real(target), ReadStatus::input_error);
  EXPECT_EQ(target, kUnchanged);
}

TEST(ReadOneReal, FourHundredDigitsRoundToTheNearestDouble) {
  // A 1 and 300 zeros make 1e300, and the 1 in the 400th decimal place makes 1e-400. Four hundred
  // nines are beyond the largest double, about 1.8e308, and are refused.
  const std::string big = "1" + std::string(300, '0');
  const std::string tiny = "0." + std::string(399, '0') + "1";
  const std::string too_big = std::string(400, '9');
  std::istringstream in(big + "\n" + tiny + "\n" + too_big + "\n");
  FreeFormReader reader(in);
  double target = 0.0;
  EXPECT_EQ(reader.read_real(target), ReadStatus::value);
  EXPECT_EQ(target, 1e300);
  EXPECT_EQ(reader.read_real(target), ReadStatus::value);
  EXPECT_EQ(target, 0.0);  // 1e-400 underflows to zero
  EXPECT_EQ(reader.read_real(target), ReadStatus::input_error);
}

TEST(ReadOneReal, VeryLongLineIsReadWhole) {
  // A million blanks are skipped before the value, which is then spoiled by the x characters
  // joined to it. The second read must find the 3, so the bad line has to be dropped to its end.
  const std::string line = std::string(1'000'000, ' ') + "2.5" + std::string(1'000'000, 'x');
  std::istringstream in(line + "\n3\n");
  FreeFormReader reader(in);
  double target = 0.0;
  EXPECT_EQ(reader.read_real(target), ReadStatus::input_error);
  EXPECT_EQ(reader.read_real(target), ReadStatus::value);
  EXPECT_EQ(target, 3.0);
}

// `head`, then `length` copies of `fill`, then `tail`, made as they are read
// and never held whole; counts the characters handed to the reader.
class GeneratedInput final : public std::streambuf {
 public:
  GeneratedInput(std::string head, char fill, std::size_t length, std::string tail)
      : head_(std::move(head)), fill_(fill), length_(length), tail_(std::move(tail)) {}

  // handed_ counts whole chunks, so the part of the current chunk that is still unread is taken
  // off. After 4 characters of the first 4096, that is 4096 - 4092 = 4. Before the first chunk
  // both pointers are null and the result is 0.
  std::size_t handed_out() const { return handed_ - static_cast<std::size_t>(egptr() - gptr()); }

 private:
  // The stream calls this when the current chunk is used up. It builds the next one from the
  // position in the whole text, so a chunk may run across the joins of head, fill and tail. It
  // returns the first character without consuming it.
  int_type underflow() override {
    const std::size_t total = head_.size() + length_ + tail_.size();
    // At the end the chunk would have no characters, and the code below would hand out a stale
    // chunk_[0].
    if (handed_ == total) {
      return traits_type::eof();
    }
    const std::size_t n = std::min(chunk_.size(), total - handed_);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = handed_ + i;
      chunk_[i] = at < head_.size()             ? head_[at]
                  : at < head_.size() + length_ ? fill_
                                                : tail_[at - head_.size() - length_];
    }
    handed_ += n;
    setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
    // The conversion keeps a character with its high bit set from being taken for the end-of-file
    // value.
    return traits_type::to_int_type(chunk_[0]);
  }

  std::string head_;
  char fill_;
  std::size_t length_;
  std::string tail_;
  // Reused for each chunk, so memory stays at 4096 characters however long the text is. Its size
  // is also the most that one underflow hands out.
  std::string chunk_ = std::string(4096, ' ');
  std::size_t handed_ = 0;
};

TEST(LongLines, AValueIsTakenBeforeTheRestOfItsLineIsRead) {
  // 256 MiB of blanks after the value: kept whole, they would take as much memory.
  constexpr std::size_t kRest = std::size_t{256} << 20;
  GeneratedInput source("2.5", ' ', kRest, "\n3\n");
  std::istream in(&source);
  FreeFormReader reader(in);
  double target = 0.0;
  EXPECT_EQ(reader.read_real(target), ReadStatus::value);
  EXPECT_EQ(target, 2.5);
  // Checked between the two reads, since the second must run through the 256 MiB to reach the next
  // line. The first may take less than 1 MiB, which rules out reading the line whole before
  // parsing it.
  EXPECT_LT(source.handed_out(), std::size_t{1} << 20);
  EXPECT_EQ(reader.read_real(target), ReadStatus::value);  // the blanks are discarded
  EXPECT_EQ(target, 3.0);
  EXPECT_EQ(reader.read_real(target), ReadStatus::end_of_input);
}

TEST(LongLines, AnOverlongValueIsRefusedWithoutReadingItToItsEnd) {
  // 0.4 followed by zeros up to the limit is still 0.4; one more is refused,
  // however long the value goes on.
  const std::size_t limit = FreeFormReader::kValueLengthLimit;
  struct Case {
    std::size_t zeros;
    ReadStatus status;
  };
  // 0.4 has three characters, so limit - 3 zeros make a value of exactly the limit and limit - 2
  // make it one too long. The third case is far longer, to show that the work does not grow with
  // the length.
  for (const Case c : {Case{limit - 3, ReadStatus::value}, Case{limit - 2, ReadStatus::input_error},
                       Case{std::size_t{64} << 20, ReadStatus::input_error}}) {
    GeneratedInput source("0.4", '0', c.zeros, "\n7\n");
    std::istream in(&source);
    FreeFormReader reader(in);
    double target = kUnchanged;
    EXPECT_EQ(reader.read_real(target), c.status) << c.zeros;
    EXPECT_EQ(target, c.status == ReadStatus::value ? 0.4 : kUnchanged);
    // The allowance is two source chunks of 4096 and does not depend on c.zeros: the 64 MiB value
    // must be refused after as few characters as the one that is a single character too long.
    EXPECT_LT(source.handed_out(), limit + 8192);
    // A refused value is still on its line, so this read must first discard what is left of it to
    // reach the 7.
    EXPECT_EQ(reader.read_real(target), ReadStatus::value);
    EXPECT_EQ(target, 7.0);
  }
}

TEST(LongLines, AnOverlongWholeNumberIsAnInputError) {
  // NUL does not separate values, so 16 MiB of them are one long value with no digit in it.
  GeneratedInput source("", '\0', std::size_t{16} << 20, "\n4\n");
  std::istream in(&source);
  FreeFormReader reader(in);
  std::int32_t target = 0;
  EXPECT_EQ(reader.read_integer(target), ReadStatus::input_error);
  EXPECT_EQ(reader.read_integer(target), ReadStatus::value);
  EXPECT_EQ(target, 4);
}

TEST(ReadOneReal, EveryReadStartsOnAFreshLine) {
  // Five lines for six reads. Whether a read ends in a value, an error or a null, the rest of its
  // line is gone, so 2 3, 4, 6 and 7 never turn up.
  std::istringstream in("1 2 3\nabc 4\n5,6\n/ 7\n8\n");
  FreeFormReader reader(in);
  double target = 0.0;
  EXPECT_EQ(reader.read_real(target), ReadStatus::value);
  EXPECT_EQ(target, 1.0);
  EXPECT_EQ(reader.read_real(target), ReadStatus::input_error);  // the 4 is discarded too
  EXPECT_EQ(reader.read_real(target), ReadStatus::value);
  EXPECT_EQ(target, 5.0);
  EXPECT_EQ(reader.read_real(target), ReadStatus::null);  // the 7 is discarded
  EXPECT_EQ(reader.read_real(target), ReadStatus::value);
  EXPECT_EQ(target, 8.0);
  EXPECT_EQ(reader.read_real(target), ReadStatus::end_of_input);
}

struct IntegerCase {
  const char* input;
  ReadStatus status;
  // The target starts at 0, so 0 is also what the error, null and end-of-input cases expect.
  std::int32_t value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

class ReadWholeNumber : public ::testing::TestWithParam<IntegerCase> {};

// The whole-number read is stricter than the real one: 1.0 and 1e0 are refused although their
// value is whole.
TEST_P(ReadWholeNumber, AcceptsSignAndDigitsOnly) {
  const IntegerCase& c = GetParam();
  std::istringstream in(c.input);
  FreeFormReader reader(in);
  std::int32_t target = 0;
  EXPECT_EQ(reader.read_integer(target), c.status);
  EXPECT_EQ(target, c.value);
}

// The 32-bit limits are accepted and 2147483648, one past the upper, is refused without wrapping
// round. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
// int before the minus sign is applied.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadWholeNumber,
    ::testing::Values(
        IntegerCase{"1\n", ReadStatus::value, 1}, IntegerCase{" 4 \n", ReadStatus::value, 4},
        IntegerCase{"+3\n", ReadStatus::value, 3}, IntegerCase{"-2\n", ReadStatus::value, -2},
        IntegerCase{"2*3\n", ReadStatus::value, 3},
        IntegerCase{"2147483647\n", ReadStatus::value, 2147483647},
        IntegerCase{"-2147483648\n", ReadStatus::value, -2147483647 - 1},
        IntegerCase{"2147483648\n", ReadStatus::input_error, 0},
        IntegerCase{"99999999999999999999\n", ReadStatus::input_error, 0},
        IntegerCase{"1.0\n", ReadStatus::input_error, 0},
        IntegerCase{"1e0\n", ReadStatus::input_error, 0},
        IntegerCase{"one\n", ReadStatus::input_error, 0}, IntegerCase{",\n", ReadStatus::null, 0},
        IntegerCase{"", ReadStatus::end_of_input, 0}),
    [](const auto& info) { return testing::CaseName(info.index, info.param.input); });

struct PairCase {
  const char* input;
  ReadStatus status;
  // How many values were stored before the read stopped. With 1, the first target is written and
  // the second keeps kUnchanged.
  std::int32_t filled;
  double first;
  double second;
};

void PrintTo(const PairCase& c, std::ostream* os) {
  *os << '"' << c.input << '"';
}

class ReadTwoReals : public ::testing::TestWithParam<PairCase> {};

// The array of two fixes how many values are wanted. Both targets are checked on failure too,
// since a value read before the stop stays in place.
TEST_P(ReadTwoReals, TakesTheSecondFromTheLineOrTheNextOnes) {
  const PairCase& c = GetParam();
  std::istringstream in(c.input);
  FreeFormReader reader(in);
  double pair[2] = {kUnchanged, kUnchanged};
  const ReadOutcome outcome = reader.read_reals(pair);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.filled, c.filled);
  EXPECT_EQ(pair[0], c.first);
  EXPECT_EQ(pair[1], c.second);
}

// A line that runs out sends the read on to the next, so 0 and 750 may stand on separate lines,
// even with a comma after the 0. 2*5 fills both targets, and 1 3*5 uses one of its three fives. A
// null ends the read at once: in the case starting with a comma, filled is 0 although two numbers
// follow.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadTwoReals,
    ::testing::Values(PairCase{"0 800\n", ReadStatus::value, 2, 0.0, 800.0},
                      PairCase{"0, 750\n", ReadStatus::value, 2, 0.0, 750.0},
                      PairCase{"0 ,750\n", ReadStatus::value, 2, 0.0, 750.0},
                      PairCase{"0\t750\n", ReadStatus::value, 2, 0.0, 750.0},
                      PairCase{"0\n\n  750\n", ReadStatus::value, 2, 0.0, 750.0},
                      PairCase{"0,\n750\n", ReadStatus::value, 2, 0.0, 750.0},
                      PairCase{"1 2 3 4\n", ReadStatus::value, 2, 1.0, 2.0},
                      PairCase{"2*5\n", ReadStatus::value, 2, 5.0, 5.0},
                      PairCase{"1 3*5\n", ReadStatus::value, 2, 1.0, 5.0},
                      PairCase{"0,,750\n", ReadStatus::null, 1, 0.0, kUnchanged},
                      PairCase{"0\n, 750\n", ReadStatus::null, 1, 0.0, kUnchanged},
                      PairCase{",0 750\n", ReadStatus::null, 0, kUnchanged, kUnchanged},
                      PairCase{"0 /\n", ReadStatus::null, 1, 0.0, kUnchanged},
                      PairCase{"0/750\n", ReadStatus::null, 1, 0.0, kUnchanged},
                      PairCase{"0 x\n", ReadStatus::input_error, 1, 0.0, kUnchanged},
                      PairCase{"0\n", ReadStatus::end_of_input, 1, 0.0, kUnchanged},
                      PairCase{"", ReadStatus::end_of_input, 0, kUnchanged, kUnchanged}),
    [](const auto& info) { return testing::CaseName(info.index, info.param.input); });

}  // namespace
}  // namespace ferrokin
