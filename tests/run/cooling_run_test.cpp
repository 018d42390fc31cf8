// Heat treatments 3 and 4 beyond the recorded runs: a new start temperature
// typed at the below-Ms question, and a table that ends by neither record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/recorded_runs.hpp"

namespace ferrokin {
namespace {

namespace fs = std::filesystem;
using testing::RunFolder;
using testing::RunOutcome;
using testing::slurp;

const std::string kSteel = "0.4\n0\n2\n0\n0\n0\n0\n50\n0\n";  // 0.4 C 2 Mn, not annealed
const std::string kStartQuestion =
    std::string(10, ' ') + " Please input new value of start Temperature (C)\n\n";

TEST(NewStartTemperature, OneStepCoolingStartsFromTheNewAnswer) {
  // Starting at 250 C, below this steel's Ms, and answering 800: the report and
  // the trace are those of a cooling from 800 C.
  RunFolder folder;
  const RunOutcome run = testing::run_in(folder, edition3(), "3\n250\n100\n" + kSteel + "800\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.console.find(kStartQuestion), std::string::npos);
  const fs::path recorded = testing::recorded_run("m3-0.4C-2Mn-800C-100s");
  EXPECT_EQ(folder.read("out"), slurp(recorded / "out"));
  EXPECT_EQ(folder.read("ruf"), slurp(recorded / "ruf"));
}

TEST(NewStartTemperature, ScheduleFileTakesTheNewAnswerForItsFirstRow) {
  const fs::path recorded = testing::recorded_run("m4-schedule-0.4C-2Mn");
  std::string cooling = slurp(recorded / "cooling");
  ASSERT_EQ(cooling.rfind("0 800\n", 0), 0u);
  cooling.replace(0, 6, "0 250\n");
  RunFolder folder;
  folder.lay("cooling", cooling);
  const RunOutcome run = testing::run_in(folder, edition3(), "4\n" + kSteel + "800\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.console.find(kStartQuestion), std::string::npos);
  EXPECT_EQ(folder.read("out"), slurp(recorded / "out"));
  EXPECT_EQ(folder.read("ruf"), slurp(recorded / "ruf"));
  EXPECT_EQ(folder.read("cooling"), cooling);  // the file itself is left as it was
}

TEST(CoolingTable, AnMsThatIsNotANumberEndsTheTableWithNeitherRecord) {
  // Carbon enriched far beyond any austenite (2 wt% with 95 % ferrite) leaves
  // every Ms undefined: no row compares above its temperature, nor the last
  // below the finish, so the table simply runs out.
  RunFolder folder;
  const RunOutcome run =
      testing::run_in(folder, edition3(), "3\n800\n100\n2\n0\n0\n0\n0\n0\n0\n50\n1\n0.95\n800\n");
  EXPECT_EQ(run.status, 0);
  const std::string out = folder.read("out");
  EXPECT_NE(out.find("NaN\n"), std::string::npos);
  EXPECT_EQ(out.find("Retained austenite"), std::string::npos);
  EXPECT_EQ(out.find("Ms of Residual Austenite"), std::string::npos);
  const std::string last_row = std::string(5, ' ') + "      0.00      20.0       100.0";
  EXPECT_NE(out.find(last_row), std::string::npos);
}

}  // namespace
}  // namespace ferrokin
