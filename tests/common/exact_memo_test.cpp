#include "common/exact_memo.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace ferrokin {
namespace {

struct Key {
  std::uint64_t bits = 0;
  bool operator==(const Key&) const = default;
  std::uint64_t hash() const { return bits; }
};

Key key_of(double x) {
  return {std::bit_cast<std::uint64_t>(x)};
}

// A value computed once per key; the count shows when it was.
struct Counted {
  ExactMemo<Key, double> memo;
  std::int32_t computed = 0;
  double get(double x, double value) {
    return memo.get(key_of(x), [&] {
      ++computed;
      return value;
    });
  }
};

TEST(ExactMemo, KeepsTheFirstValueOfEachKeyByItsBits) {
  Counted c;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(c.get(0.0, 1.0), 1.0);
  EXPECT_EQ(c.get(-0.0, 2.0), 2.0);  // -0 is another key
  EXPECT_EQ(c.get(nan, 3.0), 3.0);
  EXPECT_EQ(c.get(-nan, 4.0), 4.0);  // so is a not-a-number of the other sign
  EXPECT_EQ(c.computed, 4);
  EXPECT_EQ(c.get(0.0, 10.0), 1.0);
  EXPECT_EQ(c.get(-0.0, 20.0), 2.0);
  EXPECT_EQ(c.get(nan, 30.0), 3.0);
  EXPECT_EQ(c.get(-nan, 40.0), 4.0);
  EXPECT_EQ(c.computed, 4);
}

TEST(ExactMemo, KeepsEveryValueAsItGrowsAndForgetsThemAllAtClear) {
  Counted c;
  // Keys that fill the table many times over, some with their low bits alike.
  std::vector<double> keys;
  for (int i = 0; i < 5000; ++i) {
    keys.push_back(i % 2 == 0 ? 0.0001 * i : std::bit_cast<double>(std::uint64_t{1} << 40 | i));
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    c.get(keys[i], static_cast<double>(i));
  }
  EXPECT_EQ(c.computed, 5000);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(c.get(keys[i], -1.0), static_cast<double>(i)) << i;
  }
  EXPECT_EQ(c.computed, 5000);
  c.memo.clear();
  EXPECT_EQ(c.get(keys[3], -1.0), -1.0);
  EXPECT_EQ(c.computed, 5001);
}

TEST(ExactMemo, ManyClearsLeaveNoValueBehind) {
  Counted c;
  for (int i = 0; i < 1000; ++i) {
    c.memo.clear();
    ASSERT_EQ(c.get(0.5, static_cast<double>(i)), static_cast<double>(i));
  }
  EXPECT_EQ(c.computed, 1000);
}

}  // namespace
}  // namespace ferrokin
