// Whole runs replayed against reports made by an independent implementation of
// the same model: console, "out", "ruf" and exit status must agree byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/recorded_runs.hpp"

namespace ferrokin {
namespace {

namespace fs = std::filesystem;
using testing::RunFolder;
using testing::slurp;

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, ReproducesConsoleFilesAndStatus) {
  const fs::path golden = testing::recorded_run(GetParam());
  RunFolder folder;
  const testing::RunOutcome outcome =
      testing::replay(folder, testing::recorded_edition(GetParam()), GetParam());
  EXPECT_EQ(std::to_string(outcome.status) + "\n", slurp(golden / "status"));
  EXPECT_EQ(outcome.console, slurp(golden / "stdout"));
  EXPECT_EQ(folder.read("out"), slurp(golden / "out"));
  EXPECT_EQ(folder.read("ruf"), slurp(golden / "ruf"));
  EXPECT_EQ(outcome.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Replays, GoldenRun, ::testing::ValuesIn(testing::recorded_runs()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace ferrokin
