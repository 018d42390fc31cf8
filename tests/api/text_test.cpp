// The texts of <ferrokin/text.hpp>: numbers written and read back, and text
// made safe for the documents it goes into.
#include <ferrokin/text.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ferrokin {
namespace {

TEST(ValidUtf8, KeepsWellFormedTextAndReplacesEveryOtherByte) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const struct {
    std::string text;
    std::string valid;
  } cases[] = {
      {"plain ASCII, 350 C", "plain ASCII, 350 C"},
      {"350 \xC2\xB0"
       "C \xE2\x80\x93 \xF0\x9F\x94\xA5",
       "350 \xC2\xB0"
       "C \xE2\x80\x93 \xF0\x9F\x94\xA5"},
      {"350 \xB0"
       "C",
       "350 " + r + "C"},   // a Latin-1 degree sign
      {"\xE2\x82", r + r},  // a sequence cut short
      {"\xE2\x82"
       "A",
       r + r + "A"},                        // ... before a new character
      {"\xC0\xAF", r + r},                  // an overlong '/'
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xFF", r},
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is UTF-8; escaping is the writers'
  };
  for (const auto& c : cases) {
    EXPECT_EQ(valid_utf8(c.text), c.valid) << c.text;
  }
}

TEST(ParseFinite, TakesAWholeFieldAsADouble) {
  EXPECT_EQ(parse_finite(" +0.4 "), 0.4);
  EXPECT_EQ(parse_finite("1e-3"), 0.001);
  for (const char* bad : {"", " ", "0.4x", "nan", "inf", "1e400", "0,4", "--1"}) {
    EXPECT_FALSE(parse_finite(bad)) << bad;
  }
}

TEST(ShortestText, ReadsBackToTheSameDouble) {
  for (const double value :
       {0.1, 1.0 / 3.0, 1e-30, 298.4, -0.0, 5e-324, std::numeric_limits<double>::max()}) {
    const std::string text = shortest_text(value);
    const std::optional<double> back = parse_finite(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, value) << text;
    EXPECT_EQ(std::signbit(*back), std::signbit(value)) << text;
  }
  EXPECT_EQ(shortest_text(0.0001), "0.0001");
  EXPECT_EQ(shortest_text(1e-30), "1e-30");
}

}  // namespace
}  // namespace ferrokin
