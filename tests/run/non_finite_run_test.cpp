// Whole runs whose model values leave the physical range: temperatures far
// from any heat treatment, austenite enriched to half carbon, grain sizes of
// 0, below 0 or beyond any steel. The values flow through to the report as
// NaN, Infinity or asterisks and the run stops normally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_folder.hpp"

namespace ferrokin {
namespace {

using testing::RunFolder;
using testing::RunOutcome;

struct Extreme {
  const char* name;
  std::string answers;
  std::string cooling;             // no "cooling" file when empty
  std::vector<std::string> lines;  // lines the report file must hold
};

void PrintTo(const Extreme& c, std::ostream* os) {
  *os << c.name;
}

class NonFiniteValues : public ::testing::TestWithParam<Extreme> {};

TEST_P(NonFiniteValues, ArePrintedAndTheRunStopsNormally) {
  const Extreme& c = GetParam();
  RunFolder folder;
  if (!c.cooling.empty()) {
    folder.lay("cooling", c.cooling);
  }
  const RunOutcome outcome = testing::run_in(folder, edition3(), c.answers);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  const std::string report = folder.read("out");
  for (const std::string& line : c.lines) {
    EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << line << "\nin\n" << report;
    EXPECT_NE(outcome.console.find("\n" + line + "\n"), std::string::npos) << line;
  }
}

// 0.4 C 2 Mn; the grain size and the rest follow.
const std::string kSteel = "0.4\n0\n2\n0\n0\n0\n0\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, NonFiniteValues,
    ::testing::Values(
        // Far below absolute zero the T0 solves give not-a-number; no row can be
        // computed and the martensite comes from the untransformed austenite.
        Extreme{"IsothermalFarBelowAbsoluteZero",
                "1\n" + kSteel + "50\n-5000\n0\n-5000\n",
                "",
                {"                XTO    (mole fraction)   =      NaN",
                 "                XTO400 (mole fraction)   =      NaN",
                 "           Ms of Residual Austenite (C)   =     292."}},
        // Far above any austenitising temperature the cooling starts with
        // not-a-number T0 fractions.
        Extreme{"CoolingFromAHundredThousandDegrees",
                "3\n100000\n100\n" + kSteel + "50\n0\n",
                "",
                {"           0.00  100000.0         0.0   664.97     NaN     NaN    301."}},
        // Temperatures of 1e300 C do not fit their fields; the kinetics between
        // them give not-a-number.
        Extreme{"ScheduleThroughPlusAndMinus1e300",
                "4\n" + kSteel + "50\n0\n",
                "0 1e300\n100 -1e300\n",
                {"           0.00**********         0.0*********     NaN     NaN     NaN",
                 "           0.49       0.0        50.0     0.30   0.067   0.062     NaN"}},
        // Intercritical enrichment of 2 wt% carbon to 20.6 wt%, beyond half the
        // sites in mole fraction: the Ms fit is not a number at every row.
        Extreme{"AusteniteEnrichedBeyondHalfCarbon",
                "3\n800\n100\n2\n0\n0\n0\n0\n0\n0\n50\n1\n0.9\n1400\n",
                "",
                {"           Enriched carbon concentration (wt.%)      =   20.599",
                 "           0.00     800.0         0.0     0.00   0.009   0.000     NaN",
                 "           0.00      20.0       100.0     0.30   0.074   0.069     NaN"}},
        // A grain size of 0 makes the nucleation term infinite and every time 0;
        // a negative one gives negative times; a huge one times beyond the
        // field, and 1e308 an infinite time.
        Extreme{"GrainSizeZero",
                "1\n" + kSteel + "0\n400\n0\n",
                "",
                {"                     0.05         0.0     0.97    269."}},
        Extreme{"GrainSizeNegative",
                "1\n" + kSteel + "-50\n400\n0\n",
                "",
                {"                     0.05      -232.9     0.97    269."}},
        Extreme{"GrainSizeBeyondTheTimeField",
                "1\n" + kSteel + "1e12\n400\n0\n",
                "",
                {"                     0.05************     0.97    269."}},
        Extreme{"GrainSizeWithAnInfiniteTime",
                "2\n" + kSteel + "1e308\n400\n0\n0.3\n",
                "",
                {"                     0.30    Infinity     0.97"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrokin
