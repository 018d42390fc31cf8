// Every seed of the fuzz targets' corpora run through the same target as the
// fuzzers run it, so that each test run replays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.hpp"

namespace ferrokin::fuzz {
namespace {

namespace fs = std::filesystem;

struct Seed {
  std::string target;  // folder of the corpus, named after the target
  fs::path file;
};

// Throws if one of the corpus folders does not exist. A new target needs its name here and a
// branch of its own in the test below.
std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  for (const char* target : {"console_reader", "record_writer", "layout_text", "whole_run",
                             "batch_file", "history_file", "command_line"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(FERROKIN_FUZZ_CORPORA) / target)) {
      seeds.push_back({target, entry.path()});
    }
  }
  // Directory order is not fixed; sorting by path gives the tests the same order on each run.
  std::sort(seeds.begin(), seeds.end(),
            [](const Seed& a, const Seed& b) { return a.file < b.file; });
  return seeds;
}

// Found by GoogleTest through the namespace of Seed, so it must stay in the same one. A failing
// test then shows the seed's path.
void PrintTo(const Seed& seed, std::ostream* os) {
  *os << seed.file;
}

class SeedReplay : public ::testing::TestWithParam<Seed> {};

TEST_P(SeedReplay, PassesTheTargetsChecks) {
  const Seed& seed = GetParam();
  std::ifstream file(seed.file, std::ios::binary);
  // The inner parentheses keep this from being parsed as a function declaration. Stream buffer
  // iterators take each byte as it is, white space included.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  const std::span<const std::uint8_t> data(bytes);
  try {
    if (seed.target == "console_reader") {
      console_reader(data);
    } else if (seed.target == "record_writer") {
      record_writer(data);
    } else if (seed.target == "layout_text") {
      layout_text(data);
    } else if (seed.target == "whole_run") {
      whole_run(data);
    } else if (seed.target == "batch_file") {
      batch_file(data);
    } else if (seed.target == "history_file") {
      history_file(data);
    } else {
      // Takes any name not matched above, so a target without a branch would run as a command
      // line.
      command_line(data);
    }
  } catch (const std::exception& error) {
    FAIL() << error.what();
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique:
// "two-rows.csv" under batch_file becomes batch_file_two_rows_csv, and a seed "two_rows.csv"
// beside it would clash.
INSTANTIATE_TEST_SUITE_P(Corpora, SeedReplay, ::testing::ValuesIn(Seeds()), [](const auto& info) {
  std::string name = info.param.target + "_" + info.param.file.filename().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
});

}  // namespace
}  // namespace ferrokin::fuzz
