/*
 * Checks how values are rendered into text records under layout strings, by comparing the whole
 * output, blanks and newlines included, with exact expected text. The tests are mostly tables: a
 * case goes through ParsedLayout at run time or a record_layout constant parsed while compiling,
 * then render, then the comparison. Single-field tables share ExpectFields, which wraps a bare
 * descriptor in parentheses. One test instead compares render_fixed with snprintf over thousands
 * of generated doubles. The last two tests expect std::invalid_argument, from parsing a malformed
 * layout or from rendering values that do not suit it.
 */
#include "records/record_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "run/program_layouts.hpp"

namespace ferrokin {
namespace {

using namespace std::string_view_literals;

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// An empty values list is a valid case: the layout then renders up to its first data descriptor.
// The expected text includes the newline that ends the last record.
struct RecordsCase {
  const char* layout;
  std::vector<RecordValue> values;
  std::string expected;
};

// Each slash ends a record and the end of the layout ends one more, so "()" gives one newline,
// "(/)" two and "('a'//)" three. A stop for want of a value also ends the record: "(F4.1//F4.1)"
// with one value gives " 1.0", two newlines for the slashes and one for the stop. The stop can
// fall inside a repeat, as in "(2F8.3,'end')" with one value.
TEST(RecordLayoutTest, RendersLiteralsPositioningSlashesAndTheStopBeforeAFieldWithoutValue) {
  const std::vector<RecordsCase> cases = {
      {"(19X,' Carbon wt.% ?')", {}, Blanks(19) + " Carbon wt.% ?\n"},
      {"(3X,'a',2X,'b')", {}, "   a  b\n"},
      // Blanks outside literals are insignificant, inside they are kept.
      {"( 2 0X , 'a  b' ,1 X,'c' )", {}, Blanks(20) + "a  b c\n"},
      {"(F 8 . 2 ,  I 3)", {1.5, std::int32_t{7}}, "    1.50  7\n"},
      {"(f6.3,d10.2,i3,a2)", {0.4, 34.458, std::int32_t{7}, "ab"sv}, " 0.400  0.34D+02  7ab\n"},
      {"('It''s',I2)", {std::int32_t{7}}, "It's 7\n"},
      // Slashes: with or without commas, in a row, leading, trailing.
      {"('a'/'b')", {}, "a\nb\n"},
      {"('a',/,'b')", {}, "a\nb\n"},
      {"('a'//'b')", {}, "a\n\nb\n"},
      {"(///'a')", {}, "\n\n\na\n"},
      {"('a'//)", {}, "a\n\n\n"},
      {"(/)", {}, "\n\n"},
      {"()", {}, "\n"},
      {"(15X,' Number of cooling steps = ',I6//)",
       {std::int32_t{5}},
       Blanks(15) + " Number of cooling steps = " + Blanks(5) + "5\n\n\n"},
      // Rendering stops at the first data descriptor without a value; what
      // follows it, literals included, is not written.
      {"(15X,F10.2,F12.1,F9.2,2F8.3,F8.0)",
       {0.25, 1234.5, 1.5},
       Blanks(15) + "      0.25" + "      1234.5" + "     1.50\n"},
      {"('a',F4.1,'b',F4.1,'c')", {1.0}, "a 1.0b\n"},
      {"('a',F4.1,'b')", {}, "a\n"},
      {"(F4.1,'tail')", {}, "\n"},
      {"(F4.1/'x',F4.1,'y')", {1.0}, " 1.0\nx\n"},
      {"(F4.1//F4.1)", {1.0}, " 1.0\n\n\n"},
      {"(2F8.3)", {1.0, 2.0}, "   1.000   2.000\n"},
      {"(2F8.3,'end')", {1.0}, "   1.000\n"},
      {"(3X,F4.1)", {}, "   \n"},
  };
  for (const RecordsCase& c : cases) {
    // All cases fail at this same statement, so the streamed layout text is what identifies the
    // one at fault.
    EXPECT_EQ(ParsedLayout(c.layout).render(c.values), c.expected) << c.layout;
  }
}

TEST(RecordLayoutTest, MenuRecordKeepsTheBlanksOfItsLiteralsAndEndsWithAnEmptyLine) {
  // The runs of blanks between a slash and 22X lie outside the literals and have no effect, while
  // those inside the quotes are part of the output. The string pieces can therefore be split
  // anywhere, but blanks inside a literal must not be reflowed.
  constexpr RecordLayout menu = record_layout<
      "(20X,' ** Heat treatment details for Bainite **'//           22X,' Isothermal "
      "transformation                   = 1'/           22X,' Time to isothermally achieve given "
      "fraction = 2'/           22X,' Continuous cooling one step                 = 3'/           "
      "22X,' Continuous cooling many steps               = 4'/)">;
  // Each literal opens with a blank of its own, so 20X gives 21 leading blanks and 22X gives 23.
  // The double slash after the title produces the empty second line, and the slash before the
  // closing parenthesis the empty last one.
  EXPECT_EQ(menu.render({}), Blanks(21) + "** Heat treatment details for Bainite **\n" + "\n" +
                                 Blanks(23) + "Isothermal transformation                   = 1\n" +
                                 Blanks(23) + "Time to isothermally achieve given fraction = 2\n" +
                                 Blanks(23) + "Continuous cooling one step                 = 3\n" +
                                 Blanks(23) + "Continuous cooling many steps               = 4\n" +
                                 "\n");
}

// Layout constants are parsed while compiling, by the parser that reads text at
// run time: the same descriptors, the same records.
static_assert(record_layout<"(15X,F10.2,F12.1,F9.2,F8.0)">.data_descriptor_count() == 4);
// A doubled quote splits a literal in two. The first piece runs through the first quote and the
// second starts after the other, so each is an unbroken stretch of the layout text.
static_assert(record_layout<"('It''s')">.descriptors().size() == 2);
static_assert(record_layout<"('It''s')">.descriptors()[0].literal == "It'");
// The parts are joined with nothing between them, so a caller must supply the commas and
// parentheses itself.
static_assert(join_layout_text("(1X,", "'a'", ")").view() == "(1X,'a')");

// The reference does not keep a layout alive, so a case must name one that outlives the table, as
// the record_layout constants do.
struct ConstantCase {
  const RecordLayout& layout;
  std::vector<RecordValue> values;
  std::string expected;
};

// In "('''',f4.1,'''')" the outer quotes of each group delimit the literal and the inner pair
// stands for one quote. With a single value, "(2F8.3/'x',A3)" stops inside the repeat, before the
// slash, so no second record appears.
TEST(RecordLayoutTest, ConstantsRenderAsTheirTextParsedAtRunTime) {
  const std::vector<ConstantCase> cases = {
      {record_layout<"( 2 0X , 'a  b' ,1 X,'c' )">, {}, Blanks(20) + "a  b c\n"},
      {record_layout<"(F 8 . 2 ,  I 3)">, {1.5, std::int32_t{7}}, "    1.50  7\n"},
      {record_layout<"('It''s',I2)">, {std::int32_t{7}}, "It's 7\n"},
      {record_layout<"('''',f4.1,'''')">, {1.0}, "' 1.0'\n"},
      {record_layout<"(2F8.3/'x',A3)">, {1.0, 2.0, "ab"sv}, "   1.000   2.000\nx ab\n"},
      {record_layout<"(2F8.3/'x',A3)">, {1.0}, "   1.000\n"},
      {record_layout<"(///'a')">, {}, "\n\n\na\n"},
      {record_layout<"()">, {}, "\n"},
  };
  for (const ConstantCase& c : cases) {
    EXPECT_EQ(c.layout.render(c.values), c.expected) << c.layout.text();
    // Feeding the constant's own text back through the run-time parser holds both routes to the
    // same expected string.
    EXPECT_EQ(ParsedLayout(c.layout.text()).render(c.values), c.expected) << c.layout.text();
  }
}

// Comparing descriptors and counts needs no sample values, so a layout is covered as soon as
// program_layouts() lists it.
TEST(RecordLayoutTest, EveryLayoutOfTheProgramIsTheRunTimeParseOfItsText) {
  for (const NamedLayout& named : program_layouts()) {
    const RecordLayout& constant = *named.layout;
    const ParsedLayout parsed(constant.text());
    EXPECT_TRUE(std::ranges::equal(constant.descriptors(), parsed.descriptors())) << named.name;
    EXPECT_EQ(constant.data_descriptor_count(), parsed.data_descriptor_count()) << named.name;
    // The text of a constant ends with a NUL, as the reference renderer's callers need.
    EXPECT_EQ(constant.text().data()[constant.text().size()], '\0') << named.name;
  }
}

TEST(RecordLayoutTest, AParsedLayoutHoldsItsOwnText) {
  std::string text = "('abc',I2,'d''e')";
  const ParsedLayout layout(text);
  // The overwrite keeps the length, so the old characters are replaced in place. A layout that
  // merely pointed into this string would now see only # characters.
  text.assign(text.size(), '#');
  EXPECT_EQ(layout.text(), "('abc',I2,'d''e')");
  EXPECT_EQ(layout.render(std::vector<RecordValue>{std::int32_t{5}}), "abc 5d'e\n");
  // The temporary string is destroyed at the end of this declaration, before render is called.
  const ParsedLayout from_temporary(std::string("(A2,'xy')"));
  EXPECT_EQ(from_temporary.render(std::vector<RecordValue>{"ab"sv}), "abxy\n");
}

// The descriptor is written without parentheses, and the expected text without the final newline;
// ExpectFields adds both.
struct FieldCase {
  const char* descriptor;
  RecordValue value;
  std::string expected;
};

void ExpectFields(const std::vector<FieldCase>& cases) {
  for (const FieldCase& c : cases) {
    const std::string layout = std::string("(") + c.descriptor + ")";
    // The address and the count of 1 present the case's value as a sequence of one element.
    EXPECT_EQ(ParsedLayout(layout).render({&c.value, 1}), c.expected + "\n") << layout;
  }
}

TEST(RecordLayoutTest, FixedFormRoundsTheExactValueToNearestTiesToEven) {
  ExpectFields({
      {"F4.0", 2.5, "  2."},
      {"F4.0", 3.5, "  4."},
      {"F4.0", -2.5, " -2."},
      {"F4.0", 0.5, "  0."},
      {"F8.2", 0.125, "    0.12"},
      {"F8.2", 0.375, "    0.38"},
      {"F8.2", 2.675, "    2.67"},  // the double lies below 2.675
      {"F8.0", 400.0, "    400."},
      {"F8.0", -273.1499938964844, "   -273."},
      {"F8.4", 0.0183, "  0.0183"},
      {"F6.3", 0.4, " 0.400"},
      {"F3.1", 3.0, "3.0"},
      {"F30.2", 1e20, Blanks(6) + "100000000000000000000.00"},
  });
}

// The C library's printf rounds the exact binary value as the fixed form must:
// an independent check over values of every size, exact ties and their
// neighbours, at the decimals of the program and beyond.
TEST(RecordLayoutTest, FixedFormAgreesWithTheCLibraryEverywhere) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937_64 random(1234);
  std::vector<double> values = {0.0,
                                5e-324,
                                1e-300,
                                0.5,
                                1.5,
                                2.5,
                                1e15,
                                1.8446744073709552e19,
                                std::numeric_limits<double>::max()};
  for (std::int32_t i = 0; i < 5000; ++i) {
    // The shift clears the sign bit, leaving a non-negative value; the loop below tries both
    // signs. Random bit patterns spread the values over the whole exponent range, which a uniform
    // distribution would not.
    const double any = std::bit_cast<double>(random() >> 1);  // any size
    // Infinities and NaNs are replaced because their spelling depends on the field width, which
    // the snprintf comparison does not model.
    values.push_back(std::isfinite(any) ? any : 1.0);
    values.push_back(std::uniform_real_distribution<double>(0.0, 2000.0)(random));
    // With k = i % 12 this is an odd number divided by 2^(k+1), whose decimal expansion ends in a
    // 5 at place k+1, so it is an exact tie at k decimals. For k = 2, 0.5 / 4 = 0.125 and 1.5 / 4
    // = 0.375. The few bits involved keep ldexp exact.
    const double tie = std::ldexp(static_cast<double>(random() % 100000) + 0.5, -(i % 12));
    values.push_back(tie);
    // The adjacent doubles on either side of the tie must round down and up respectively, whatever
    // the even digit is.
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 1e300));
  }
  for (const std::int32_t decimals : {0, 1, 2, 3, 4, 8, 19, 20}) {
    for (const double magnitude : values) {
      for (const double value : {magnitude, -magnitude}) {
        // The longest text is 309 integer digits, a point, 20 decimals and the NUL, 331
        // characters, so nothing is truncated. More decimals in the list would need this size and
        // the width of 400 below checked again.
        std::vector<char> c_form(420);
        std::snprintf(c_form.data(), c_form.size(), "%.*f", decimals, std::fabs(value));
        // The sign is taken from signbit rather than a comparison with zero, so that negative zero
        // expects a minus too.
        std::string expected = (std::signbit(value) ? "-" : "") + std::string(c_form.data());
        // printf leaves out the point when there are no decimals, but the fixed form keeps it.
        if (decimals == 0) {
          expected += '.';
        }
        const std::string rendered = render_fixed(value, 400, decimals);
        // The padding is stripped because only the digits are compared here. The assertion is
        // fatal, so the test ends at the first mismatch instead of reporting up to hundreds of
        // thousands, and hexfloat prints the exact value.
        ASSERT_EQ(rendered.substr(rendered.find_first_not_of(' ')), expected)
            << std::hexfloat << value << " with " << decimals << " decimals";
      }
    }
  }
}

// The width is judged after rounding. In F4.3, 0.9994 becomes 0.999 and fits by dropping its 0,
// whereas 0.9999 becomes 1.000, whose leading digit cannot be dropped, so the field fills with
// asterisks. A minus sign takes a column as well: -0.5 fits F4.2 as "-.50" but not F3.2.
TEST(RecordLayoutTest, FixedFormLeadingZeroSignsAndAsterisks) {
  ExpectFields({
      // The 0 before the point goes only when the field is one column short.
      {"F8.2", 0.5, "    0.50"},
      {"F4.2", 0.5, "0.50"},
      {"F3.2", 0.5, ".50"},
      {"F4.2", -0.5, "-.50"},
      {"F3.2", 0.0, ".00"},
      {"F1.0", 0.4, "."},
      {"F2.0", -0.4, "-."},
      {"F3.2", -0.5, "***"},
      {"F2.2", 0.5, "**"},
      // A minus sign for anything negative, also when it rounds to zero.
      {"F8.2", -0.001, "   -0.00"},
      {"F8.2", -0.0, "   -0.00"},
      {"F8.2", -1e-20, "   -0.00"},
      {"F6.0", -0.4, "   -0."},
      {"F8.2", 0.0, "    0.00"},
      // Too wide, also when rounding adds a digit.
      {"F3.1", 10.0, "***"},
      {"F3.1", 9.96, "***"},
      {"F3.1", 9.94, "9.9"},
      {"F5.2", 9.996, "10.00"},
      {"F4.2", 9.996, "****"},
      {"F5.3", 0.9999, "1.000"},
      {"F4.3", 0.9999, "****"},
      {"F4.3", 0.9994, ".999"},
      {"F12.1", 9999999999.94, "9999999999.9"},
      {"F12.1", 1e10, "************"},
      {"F8.2", 1e20, "********"},
      {"F8.2", -std::numeric_limits<double>::max(), "********"},
  });
}

// The mantissa lies between 0.1 and 1, so 34.458 is 0.34458 times 10^2 and prints as 0.34D+02.
// Rounding can carry out of that range: 0.9999 becomes 1.00 at two decimals and is written
// 0.10D+01. The exponent part takes four columns either way, as D+99 or +100, so a third digit
// does not widen the field.
TEST(RecordLayoutTest, ExponentFormNormalisesRoundsAndWidensTheExponent) {
  ExpectFields({
      {"D10.2", 34.458, "  0.34D+02"},
      {"D10.2", 147.5, "  0.15D+03"},
      {"D10.2", 20980.0, "  0.21D+05"},
      {"D10.2", 30.327, "  0.30D+02"},
      {"D12.4", 0.0001, "  0.1000D-03"},
      {"D12.4", 2.0, "  0.2000D+01"},
      {"D10.3", 1.0, " 0.100D+01"},
      {"D10.2", 0.0, "  0.00D+00"},
      {"D10.2", -0.0, " -0.00D+00"},
      {"D10.2", -34.458, " -0.34D+02"},
      // Ties to even, and rounding up to the next power of ten.
      {"D10.2", 0.125, "  0.12D+00"},
      {"D10.2", 0.375, "  0.38D+00"},
      {"D10.2", 1250.0, "  0.12D+04"},
      {"D10.2", -1350.0, " -0.14D+04"},
      {"D10.2", 0.9999, "  0.10D+01"},
      {"D10.3", 99.96, " 0.100D+03"},
      {"D10.2", 9.96e-6, "  0.10D-04"},
      // Exponents of three digits replace the letter.
      {"D10.2", 1.2e98, "  0.12D+99"},
      {"D10.2", 1.2e99, "  0.12+100"},
      {"D10.2", 1.2e-100, "  0.12D-99"},
      {"D10.2", 1.2e-101, "  0.12-100"},
      {"D12.4", std::numeric_limits<double>::denorm_min(), "  0.4941-323"},
      {"D10.2", std::numeric_limits<double>::max(), "  0.18+309"},
      // Narrow fields: the 0 goes when one column short, then asterisks.
      {"D8.2", 34.458, "0.34D+02"},
      {"D7.2", 34.458, ".34D+02"},
      {"D8.2", -34.458, "-.34D+02"},
      {"D6.2", 34.458, "******"},
      {"D7.2", -34.458, "*******"},
  });
}

// The decimals play no part here. Infinity is spelled out when it fits, in 8 columns or 9 with the
// minus, then shortened to Inf, then replaced by asterisks. NaN shows no sign even when negated.
TEST(RecordLayoutTest, NonFiniteValuesAtEveryWidth) {
  ExpectFields({
      {"F2.1", kNaN, "**"},
      {"F3.1", kNaN, "NaN"},
      {"F6.3", kNaN, "   NaN"},
      {"F8.2", -kNaN, "     NaN"},
      {"F17.2", kNaN, Blanks(14) + "NaN"},
      {"D10.2", kNaN, "       NaN"},
      {"F2.1", kInf, "**"},
      {"F3.1", kInf, "Inf"},
      {"F7.2", kInf, "    Inf"},
      {"F8.0", kInf, "Infinity"},
      {"F12.1", kInf, "    Infinity"},
      {"D12.4", kInf, "    Infinity"},
      {"F3.1", -kInf, "***"},
      {"F4.1", -kInf, "-Inf"},
      {"F8.2", -kInf, "    -Inf"},
      {"F9.2", -kInf, "-Infinity"},
      {"F10.1", -kInf, " -Infinity"},
      {"D10.3", -kInf, " -Infinity"},
  });
}

// Numbers and short text are set to the right, but text that is too long keeps its leftmost
// characters instead of turning into asterisks. The magnitude of kMin does not fit an
// std::int32_t, and with its sign it needs 11 columns.
TEST(RecordLayoutTest, IntegerAndTextFields) {
  ExpectFields({
      {"I6", std::int32_t{5}, "     5"},
      {"I6", std::int32_t{-5}, "    -5"},
      {"I6", std::int32_t{0}, "     0"},
      {"I6", std::int32_t{123456}, "123456"},
      {"I6", std::int32_t{-12345}, "-12345"},
      {"I6", std::int32_t{1234567}, "******"},
      {"I6", std::int32_t{-123456}, "******"},
      {"I10", kMax, "2147483647"},
      {"I10", kMin, "**********"},
      {"I11", kMin, "-2147483648"},
      {"A33", "MAXIMUM VOLUME FRACTION REACHED"sv, "  MAXIMUM VOLUME FRACTION REACHED"},
      {"A3", "abcdef"sv, "abc"},
      {"A3", "abc"sv, "abc"},
      {"A3", ""sv, "   "},
      {"A5", " a "sv, "   a "},
  });
}

// The padding follows from the digits: 2^100 has 31, plus the point and 400 decimals makes 432 of
// 500 columns, leaving 68. The exponent form uses 2 + 100 + 4 = 106 of 120, leaving 14.
TEST(RecordLayoutTest, FieldsFarWiderThanAnyOfTheProgram) {
  ExpectFields({
      {"F500.400", 1267650600228229401496703205376.0,  // 2^100
       Blanks(68) + "1267650600228229401496703205376." + std::string(400, '0')},
      {"D120.100", 0.5, Blanks(14) + "0.5" + std::string(99, '0') + "D+00"},
  });
}

// The fault is only a fragment that the exception message must contain, not the whole message.
struct FaultCase {
  const char* layout;
  const char* fault;
};

// In "('abc'')" the doubled quote counts as a character of the literal, so the closing parenthesis
// is swallowed and the literal never ends.
TEST(RecordLayoutTest, MalformedLayoutsAreRejectedNamingTheFault) {
  const std::vector<FaultCase> cases = {
      {"", "must be enclosed in parentheses"},
      {"F8.2", "must be enclosed in parentheses"},
      {"(F8.2", "must be enclosed in parentheses"},
      {"(F8.2)x", "must be enclosed in parentheses"},
      {"('abc)", "unterminated literal"},
      {"('abc'')", "unterminated literal"},
      {"(F8)", "decimals expected after the field width"},
      {"(F.2)", "number expected"},
      {"(F8.)", "number expected"},
      {"(I)", "number expected"},
      {"(F100000.2)", "number too large"},
      {"(Q5)", "unknown descriptor Q"},
      {"(E10.2)", "unknown descriptor E"},
      {"(5)", "descriptor expected"},
      {"(F8.2 F8.2)", "descriptors must be separated by a comma"},
      {"('a'F8.2)", "descriptors must be separated by a comma"},
      {"(,F8.2)", "a comma must stand between two descriptors"},
      {"(F8.2,,I6)", "a comma must stand between two descriptors"},
      {"(F8.2,)", "a comma must stand between two descriptors"},
      {"(F0.2)", "field width must be at least 1"},
      {"(A0)", "field width must be at least 1"},
      {"(0F8.2)", "repeat count must be at least 1"},
      {"(0X)", "blank count must be at least 1"},
      {"(D10.0)", "exponent form needs at least one decimal"},
      {"(2(F8.2))", "nested parentheses are not supported"},
  };
  for (const FaultCase& c : cases) {
    try {
      const ParsedLayout layout(c.layout);
      // Reached only when the constructor did not throw. The failure is non-fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << c.layout << " was accepted";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.fault), std::string::npos) << c.layout << ": " << message;
      // The message must also quote the rejected layout, so that whoever reads it can tell which
      // text was at fault.
      EXPECT_NE(message.find(c.layout), std::string::npos) << c.layout << ": " << message;
    }
  }
}

// Only surplus values are an error; too few merely stop the rendering. Types must match exactly,
// with no conversion: an integer is refused by F8.2 just as a double is by I6.
TEST(RecordLayoutTest, ValuesThatDoNotSuitTheLayoutAreRejected) {
  const auto fault = [](const char* layout, std::vector<RecordValue> values) {
    try {
      (void)ParsedLayout(layout).render(values);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    // This text contains none of the phrases searched for below, so a call that fails to throw
    // makes its check fail.
    return std::string("accepted");
  };
  EXPECT_NE(fault("(F8.2)", {1.0, 2.0}).find("more values than data descriptors"),
            std::string::npos);
  EXPECT_NE(fault("('a')", {1.0}).find("more values than data descriptors"), std::string::npos);
  EXPECT_NE(fault("(I6)", {1.0}).find("wrong type"), std::string::npos);
  EXPECT_NE(fault("(F8.2)", {std::int32_t{1}}).find("wrong type"), std::string::npos);
  EXPECT_NE(fault("(D10.2)", {"x"sv}).find("wrong type"), std::string::npos);
  EXPECT_NE(fault("(A3)", {1.0}).find("wrong type"), std::string::npos);
}

}  // namespace
}  // namespace ferrokin
