// The texts of <ferrokin/model/text.hpp> and shared/: numbers written and read back, and text
// made safe for the documents it goes into.
#include <ferrokin/model/text.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "shared/number_reading.hpp"
#include "shared/utf8.hpp"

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

// The companion's files write every number so: the fewest digits that still
// read back to the same bits, whatever the neighbours of the double.
TEST(RoundTripText, IsTheShortestTextOfTheSameDouble) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.4, "0.4"},
      {0.1 + 0.2, "0.30000000000000004"},  // the neighbour of 0.3 keeps its 17 digits
      {200.0, "200"},
      {-0.0, "-0"},
      {1e-5, "1e-05"},
      {123456.0, "123456"},
      {1e22, "1e+22"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::nan(""), "nan"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_trip_text(c.value), c.text);
    if (std::isfinite(c.value)) {
      const std::optional<double> back = parse_finite(round_trip_text(c.value));
      ASSERT_TRUE(back) << c.text;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(c.value))
          << c.text;
    }
  }
  // Many doubles at once, each one ulp beside a round decimal.
  for (double value = 0.001; value < 1e6; value *= 1.37) {
    const double next = std::nextafter(value, 2 * value);
    const std::optional<double> back = parse_finite(round_trip_text(next));
    ASSERT_TRUE(back) << round_trip_text(next);
    EXPECT_EQ(*back, next) << round_trip_text(next);
  }
}

}  // namespace
}  // namespace ferrokin
