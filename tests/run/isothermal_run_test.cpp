// Heat treatments 1 and 2: the two early stops, the silent stop at the maximum
// fraction, and the edges of the table.
#include "run/isothermal_run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <ferrokin/model/martensite_start.hpp>
#include "records/record_sink.hpp"
#include "support/run_folder.hpp"
#include "support/string_sink.hpp"
#include "thermo/pelm.hpp"
#include "transform/mv.hpp"

namespace ferrokin {
namespace {

using testing::RunFolder;
using testing::RunOutcome;

const std::string kFitLine = "         1\n";  // the fit record ends with print_fit

std::string Steel(double carbon, double manganese) {
  char text[128];
  std::snprintf(text, sizeof text, "%.17g\n0\n%.17g\n0\n0\n0\n0\n50\n", carbon, manganese);
  return text;
}

std::string AfterFitRecord(const std::string& console) {
  return console.substr(console.find(kFitLine) + kFitLine.size());
}

TEST(IsothermalStops, AboveBsWritesTheMessageAndNoReport) {
  RunFolder folder;
  folder.lay("out", "an earlier report\n");
  const RunOutcome run = testing::run_in(folder, edition3(), "1\n" + Steel(0.4, 2) + "650\n0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(AfterFitRecord(run.console), std::string(11, ' ') + "** Temperature above Bs ***\n");
  EXPECT_EQ(folder.read("out"), "an earlier report\n");  // no record of this run
  EXPECT_EQ(folder.read("ruf"), "");
}

TEST(IsothermalStops, EnrichedCarbonAboveXto400WritesTheMessageAndNoReport) {
  RunFolder folder;
  const RunOutcome run = testing::run_in(folder, edition4(), "2\n" + Steel(1.2, 0) + "400\n0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(AfterFitRecord(run.console), " Enriched carbon content higher than XTO400\n");
  EXPECT_EQ(folder.read("out"), "");
}

TEST(TimeToFraction, TheMaximumItselfStopsAfterTheModelConstants) {
  // The answer typed is exactly the maximum the question accepts.
  SoluteState state;
  const ThermoResult thermo = pelm(state, {0.4, 0, 2, 0, 0, 0, 0}, 653.0);
  char maximum[64];
  std::snprintf(maximum, sizeof maximum, "%.17g\n", mv(653.0, thermo.xto, thermo.xbar));
  RunFolder folder;
  const RunOutcome run =
      testing::run_in(folder, edition3(), "2\n" + Steel(0.4, 2) + "380\n0\n" + maximum);
  EXPECT_EQ(run.status, 0);
  const std::string question = std::string(30, ' ') + " Volume fraction of bainite ?\n";
  ASSERT_GE(run.console.size(), question.size());
  EXPECT_EQ(run.console.substr(run.console.size() - question.size()), question);
  const std::string out = folder.read("out");
  const std::string constants_end = std::string(15, ' ') + "Lambda 2       =   0.30D+02\n\n";
  ASSERT_GE(out.size(), constants_end.size());
  EXPECT_EQ(out.substr(out.size() - constants_end.size()), constants_end);
  EXPECT_EQ(out.find("XBAR"), std::string::npos);
}

TEST(TimeToFraction, NoBainiteTakesNoTime) {
  RunFolder folder;
  const RunOutcome run = testing::run_in(folder, edition3(), "2\n" + Steel(0.4, 2) + "380\n0\n0\n");
  EXPECT_EQ(run.status, 0);
  const std::string header = std::string(20, ' ') + "Fraction   Seconds     u     \n";
  const std::string row = std::string(15, ' ') + "      0.00" + "         0.0" + "     0.83\n";
  EXPECT_NE(folder.read("out").find(header + row + "\n\n"), std::string::npos);
}

TEST(IsothermalTable, AlmostNoCarbonGivesTwentyRowsTheLastLeavingNoAustenite) {
  // vmax is above 1 when xbar lies below the ferrite carbon: the twentieth row
  // turns all the austenite into bainite and has no Ms. (400 C lies below this
  // steel's Ms, so the temperature is asked again.)
  RunFolder folder;
  const RunOutcome run =
      testing::run_in(folder, edition3(), "1\n" + Steel(0.0001, 0) + "400\n0\n400\n");
  EXPECT_EQ(run.status, 0);
  const std::string out = folder.read("out");
  const std::string last_row = std::string(15, ' ') + "      1.00";
  const std::size_t at = out.find(last_row);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(out.substr(at + 46, 9), "   -273.\n");
  const std::string ending = "Ms of Residual Austenite (C)   =    -273.\n" + std::string(10, ' ') +
                             " Fraction of martensite         =     0.00   to  -0.00\n" +
                             std::string(10, ' ') +
                             " Fraction of retained austenite =     0.00   to   0.00\n\n";
  // No austenite is left: the exponential estimate's (1 - e) x 0 is a negative
  // zero, which the fixed form prints with its sign.
  EXPECT_NE(out.find(ending), std::string::npos);
}

TEST(IsothermalTable, NoRowBelowTheFirstFractionTakesTheUntransformedAustenite) {
  AlloyDialogue d;
  d.alloy = {0.4, 0, 2, 0, 0, 0, 0};
  d.nominal_carbon = 0.4;
  d.transformation_temperature = 673.0;
  d.grain_size = 50.0;
  SoluteState state;
  d.thermo = pelm(state, d.alloy, d.transformation_temperature);
  testing::StringSink console, report;
  RecordWriter console_writer(console), report_writer(report);
  run_isothermal_table({console_writer, report_writer}, edition3(), d, kModelConstants, 0.05);

  const double ms = residual_ms(d.thermo, 1.0, 0.0, 673.0, isothermal_ms_window(673.0)).ms_C;
  char ms_line[96];
  std::snprintf(ms_line, sizeof ms_line, "          Ms of Residual Austenite (C)   = %7.0f.\n", ms);
  const std::string header = std::string(20, ' ') + "Fraction   Seconds     u    Ms (C) \n";
  EXPECT_EQ(report.text.substr(report.text.find(header) + header.size(), 2), "\n\n");
  EXPECT_NE(report.text.find(ms_line), std::string::npos) << report.text;
}

}  // namespace
}  // namespace ferrokin
