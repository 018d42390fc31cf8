// The second edition differs from the first only in its version, a few texts and
// the width of the table's fraction field: every recorded first-edition run,
// replayed with the second edition, must equal the recording with exactly those
// changes made line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/recorded_runs.hpp"

namespace ferrokin {
namespace {

namespace fs = std::filesystem;
using testing::RunFolder;
using testing::slurp;

void Replace(std::string& line, const std::string& from, const std::string& to) {
  const std::size_t at = line.find(from);
  if (at != std::string::npos) {
    line.replace(at, from.size(), to);
  }
}

// The first edition's text as the second edition writes it.
std::string AsSecondEdition(const std::string& text) {
  const bool cooling = text.find("Continuous cooling transformation ") != std::string::npos;
  const std::string table_header = std::string(20, ' ') + "Fraction   Seconds     u    Ms (C) ";
  std::istringstream lines(text);
  std::string result;
  bool in_table = false;
  for (std::string line; std::getline(lines, line);) {
    if (in_table && line.empty()) {
      in_table = false;
    }
    if (in_table) {
      line.insert(15, 7, ' ');  // the fraction's F10.2 becomes F17.2
    }
    if (line == table_header) {
      line = std::string(20, ' ') + "Bainite fraction   Seconds     u    Ms (C) ";
      in_table = true;
    }
    Replace(line, "Program Version 3.0", "Program Version 4.0");
    Replace(line, " Grain Size microns ?", " Grain Size micrometres ?");
    Replace(line, "K1/u (mm-1 s) =", "K1/u (mm-1 s)  =");
    // The institution changes in the isothermal banner only; the grain-size
    // label keeps its width there and grows by four columns in the cooling one.
    if (cooling) {
      Replace(line, " Austenite grain size (microns)            = ",
              " Austenite grain size (micrometres)            = ");
    } else {
      Replace(line, "          Halvermor University ", "          University of Halvermor ");
      Replace(line, " Austenite grain size (microns)            = ",
              " Austenite grain size (micrometres)        = ");
    }
    result += line + "\n";
  }
  return result;
}

class SecondEdition : public ::testing::TestWithParam<std::string> {};

TEST_P(SecondEdition, DiffersFromTheFirstOnlyInItsTexts) {
  const fs::path recorded = testing::recorded_run(GetParam());
  RunFolder folder;
  const testing::RunOutcome run = testing::replay(folder, edition4(), GetParam());
  EXPECT_EQ(std::to_string(run.status) + "\n", slurp(recorded / "status"));
  EXPECT_EQ(run.console, AsSecondEdition(slurp(recorded / "stdout")));
  EXPECT_EQ(folder.read("out"), AsSecondEdition(slurp(recorded / "out")));
  EXPECT_EQ(folder.read("ruf"), slurp(recorded / "ruf"));
}

INSTANTIATE_TEST_SUITE_P(Recorded, SecondEdition,
                         ::testing::ValuesIn(testing::recorded_runs("ferrokin3")),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace ferrokin
