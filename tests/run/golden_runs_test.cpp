// Whole runs replayed against reports made by an independent implementation of
// the same model: console, "out", "ruf" and exit status must agree byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_folder.hpp"

namespace ferrokin {
namespace {

namespace fs = std::filesystem;
using testing::RunFolder;
using testing::slurp;

std::vector<std::string> GoldenRuns() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(FERROKIN_FIXTURES) / "golden")) {
    if (entry.is_directory()) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, ReproducesConsoleFilesAndStatus) {
  const fs::path golden = fs::path(FERROKIN_FIXTURES) / "golden" / GetParam();
  RunFolder folder;
  if (fs::exists(golden / "cooling")) {
    folder.lay("cooling", slurp(golden / "cooling"));
  }
  const std::string program = slurp(golden / "program");
  const Edition& edition = program.rfind("ferrokin4", 0) == 0 ? edition4() : edition3();
  const testing::RunOutcome outcome = testing::run_in(folder, edition, slurp(golden / "stdin"));
  EXPECT_EQ(std::to_string(outcome.status) + "\n", slurp(golden / "status"));
  EXPECT_EQ(outcome.console, slurp(golden / "stdout"));
  EXPECT_EQ(folder.read("out"), slurp(golden / "out"));
  EXPECT_EQ(folder.read("ruf"), slurp(golden / "ruf"));
  EXPECT_EQ(outcome.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Replays, GoldenRun, ::testing::ValuesIn(GoldenRuns()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) {
                               c = '_';
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace ferrokin
