/*
 * Runs aread on scripted answers and checks both the text it writes and the cooling it returns,
 * with temperatures in kelvin. The finish stays at 20 C, which is 293 K, unless the start lies
 * below that; then a new finish is asked for.
 */
#include "dialogue/aread.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/string_sink.hpp"

namespace ferrokin {
namespace {

const std::string kStart = std::string(30, ' ') + " Start temperature  (C) ?\n";
const std::string kFinishAgain = std::string(30, ' ') +
                                 " Start temperature must exceed finish temperature\n" +
                                 std::string(35, ' ') + " Enter finish temperature again \n";
const std::string kTime = std::string(30, ' ') + " Cooling time (s) ?\n";

struct AreadCase {
  const char* name;
  const char* answers;
  // Compared whole, so a prompt that is missing, repeated or out of order fails the case.
  std::string console;
  double start;   // K
  double finish;  // K
  double time;    // s
};

class Aread : public ::testing::TestWithParam<AreadCase> {};

TEST_P(Aread, AsksAndConverts) {
  const AreadCase& c = GetParam();
  std::istringstream in(c.answers);
  testing::StringSink out;
  Console console{FreeFormReader(in), RecordWriter(out)};
  const LinearCooling cooling = aread(console);
  EXPECT_EQ(out.text, c.console);
  EXPECT_EQ(cooling.start_temperature, c.start);
  EXPECT_EQ(cooling.finish_temperature, c.finish);
  EXPECT_EQ(cooling.cooling_time, c.time);
}

// The new finish is not checked again: a start of 15 with a finish of 30 gives 288 K and 303 K.
// The cooling time is passed on as typed, even when zero or negative.
INSTANTIATE_TEST_SUITE_P(
    Answers, Aread,
    ::testing::Values(
        AreadCase{"StartOfTwentyIsAccepted", "20\n100\n", kStart + kTime, 293.0, 293.0, 100.0},
        AreadCase{"StartBelowTwentyAsksTheFinishOnce", "15\n30\n100\n",
                  kStart + kFinishAgain + kTime, 288.0, 303.0, 100.0},
        AreadCase{"NullFinishKeepsTwenty", "15\n,\n100\n", kStart + kFinishAgain + kTime, 288.0,
                  293.0, 100.0},
        AreadCase{"CoolingTimeZero", "800\n0\n", kStart + kTime, 1073.0, 293.0, 0.0},
        AreadCase{"CoolingTimeNegative", "800\n-5\n", kStart + kTime, 1073.0, 293.0, -5.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrokin
