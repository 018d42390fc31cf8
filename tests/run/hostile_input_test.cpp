// Whole runs fed answers and files no person would give: each ends with a
// normal stop or with one error report and a non-zero status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_folder.hpp"

namespace ferrokin {
namespace {

namespace fs = std::filesystem;
using testing::RunFolder;
using testing::RunOutcome;

// A 0.4 C 2 Mn steel, 50 micrometres, after the menu choice; then 400 C and no
// intercritical anneal for the isothermal heat treatments.
const std::string kSteel = "0.4\n0\n2\n0\n0\n0\n0\n50\n";
const std::string kIsothermal = "1\n" + kSteel + "400\n0\n";
const std::string kInputError = "Incorrect Input. Try again";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

struct Hostile {
  const char* name;
  std::string answers;
  int status;
  std::string error;         // the whole error report; empty for a normal stop
  std::size_t input_errors;  // input-error records on the console
};

void PrintTo(const Hostile& c, std::ostream* os) {
  *os << c.name;
}

class HostileAnswers : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileAnswers, EndWithAStopOrOneErrorReport) {
  const Hostile& c = GetParam();
  RunFolder folder;
  const RunOutcome outcome = testing::run_in(folder, edition3(), c.answers);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.errors, c.error);
  EXPECT_EQ(Count(outcome.console, kInputError), c.input_errors);
  if (c.status == 0) {
    EXPECT_NE(folder.read("out").find("Ms of Residual Austenite"), std::string::npos);
  } else {
    EXPECT_FALSE(folder.has("out"));
  }
}

const std::string kEndOfInput = "ferrokin3: end of console input while an answer was awaited\n";
const std::string kMalformedWhole =
    "ferrokin3: malformed answer at the console: a whole number was expected\n";
const std::string kMalformedReal =
    "ferrokin3: malformed answer at the console: a number was expected\n";

INSTANTIATE_TEST_SUITE_P(
    Console, HostileAnswers,
    ::testing::Values(
        // Lines of any length are read whole; a bad one is asked again.
        Hostile{"MegabyteOfLettersForCarbon",
                "1\n" + std::string(1 << 20, 'x') + "\n" + kSteel + "400\n0\n", 0, "", 1},
        Hostile{"MegabyteOfBlanksBeforeCarbon",
                "1\n" + std::string(1 << 20, ' ') + kSteel + "400\n0\n", 0, "", 0},
        Hostile{"MegabyteLongMenuChoice", std::string(1 << 20, '1') + "\n", 1, kMalformedWhole, 0},
        // NUL and bytes outside ASCII are not part of any number.
        Hostile{"NulAfterCarbon", "1\n0.4" + std::string(1, '\0') + "\n" + kSteel + "400\n0\n", 0,
                "", 1},
        Hostile{"NulAtTheMenu", std::string(1, '\0') + "\n", 1, kMalformedWhole, 0},
        Hostile{"Utf8ForSilicon", "1\n0.4\n\xc3\xa9\n" + kSteel.substr(4) + "400\n0\n", 0, "", 1},
        Hostile{"InvalidBytesForTheTemperature", "1\n" + kSteel + "\xff\xfe\x80\n400\n0\n", 0, "",
                1},
        Hostile{"NonAsciiAnnealAnswer", "1\n" + kSteel + "400\n\xe2\x80\x94\n", 1, kMalformedReal,
                0},
        // Numbers of 400 digits: within range they are read, beyond it refused.
        Hostile{"FourHundredDigitCarbonAfterThePoint",
                "1\n0.4" + std::string(397, '0') + "\n" + kSteel.substr(4) + "400\n0\n", 0, "", 0},
        Hostile{"FourHundredDigitCarbonTooLargeForADouble",
                "1\n1" + std::string(399, '0') + "\n" + kSteel + "400\n0\n", 0, "", 1},
        Hostile{"FourHundredDigitMenuChoice", "1" + std::string(399, '0') + "\n", 1,
                kMalformedWhole, 0},
        Hostile{"ExponentBeyondTheDoubles", "1\n1e400\n" + kSteel + "400\n0\n", 0, "", 1},
        // A closed console ends the run wherever it comes.
        Hostile{"MillionBlankLinesThenTheEnd", "1\n" + std::string(1000000, '\n'), 1, kEndOfInput,
                0},
        Hostile{"HundredThousandBadLinesThenTheEnd", "1\n" + Repeat("x\n", 100000), 1, kEndOfInput,
                100000}),
    [](const auto& info) { return std::string(info.param.name); });

// A report or trace file that cannot be written: the run ends at the first
// record that does not reach it, with the file named.
struct FileFault {
  const char* name;
  const char* file;
  std::string answers;
  std::string error;
};

void PrintTo(const FileFault& c, std::ostream* os) {
  *os << c.name;
}

class UnwritableFile : public ::testing::TestWithParam<FileFault> {};

TEST_P(UnwritableFile, EndsTheRunWithTheFileNamed) {
  const FileFault& c = GetParam();
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  RunFolder folder;
  fs::create_symlink("/dev/full", folder.path() / c.file);
  const RunOutcome outcome = testing::run_in(folder, edition3(), c.answers);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceFull, UnwritableFile,
    ::testing::Values(FileFault{"ReportFile", "out", kIsothermal,
                                "ferrokin3: cannot write file \"out\": No space left on device\n"},
                      FileFault{"TraceFileInCooling", "ruf", "3\n800\n100\n" + kSteel + "0\n",
                                "ferrokin3: cannot write file \"ruf\": No space left on device\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnwritableFile, ATraceFileNeverWrittenDoesNotMatter) {
  RunFolder folder;
  fs::create_symlink("/dev/full", folder.path() / "ruf");
  EXPECT_EQ(testing::run_in(folder, edition3(), kIsothermal).status, 0);
}

TEST(UnwritableFile, AReportFileInAMissingFolder) {
  RunFolder folder;
  fs::create_symlink(folder.path() / "missing" / "out", folder.path() / "out");
  const RunOutcome outcome = testing::run_in(folder, edition3(), kIsothermal);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "ferrokin3: cannot create file \"out\": No such file or directory\n");
}

// Permissions do not bind the super-user, so these two need an ordinary user.
TEST(UnwritableFile, AReadOnlyReportFile) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind root";
  }
  RunFolder folder;
  folder.lay("out", "an earlier report\n");
  fs::permissions(folder.path() / "out", fs::perms::owner_read);
  const RunOutcome outcome = testing::run_in(folder, edition3(), kIsothermal);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "ferrokin3: cannot create file \"out\": Permission denied\n");
  fs::permissions(folder.path() / "out", fs::perms::owner_all);
  EXPECT_EQ(folder.read("out"), "an earlier report\n");
}

TEST(UnreadableCooling, WithoutReadPermission) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind root";
  }
  RunFolder folder;
  folder.lay("cooling", "0 800\n100 400\n");
  fs::permissions(folder.path() / "cooling", fs::perms::none);
  const RunOutcome outcome = testing::run_in(folder, edition3(), "4\n" + kSteel + "0\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            "ferrokin3: cannot open cooling schedule file \"cooling\": Permission denied\n");
}

TEST(UnreadableCooling, AFileThatFailsToRead) {
  // Reading the process's own memory from address 0 fails on the first read.
  RunFolder folder;
  fs::create_symlink("/proc/self/mem", folder.path() / "cooling");
  const RunOutcome outcome = testing::run_in(folder, edition3(), "4\n" + kSteel + "0\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "ferrokin3: cooling schedule file \"cooling\": cannot be read\n");
  EXPECT_FALSE(folder.has("out"));
}

// 1.79 C 0.94 Ni at -241 C: the T0 fraction without stored energy lies below
// XBAR, so the maximum volume fraction of bainite is negative and no target
// fraction can lie between 0 and it. The question is refused once and the run
// ends instead of asking again for ever.
TEST(TargetFraction, WithANegativeMaximumEndsTheRun) {
  RunFolder folder;
  const std::string steel = "1.7853990117164322\n0\n0\n0.94126529423770955\n0\n0\n0\n50\n";
  const std::string temperature = "-241.42477223545202\n";
  const RunOutcome outcome = testing::run_in(
      folder, edition3(), "2\n" + steel + temperature + "0\n" + temperature + "0.1\n0\n0\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            "ferrokin3: no answer can lie within the limits 0 and -2.62221: the lower limit is "
            "above the upper\n");
  const std::string refusal =
      "             Input value out of bounds\n"
      "               The limits are   0.0000D+00 to  -0.2622D+01\n\n";
  EXPECT_EQ(Count(outcome.console, "Input value out of bounds"), 1u);
  EXPECT_EQ(outcome.console.substr(outcome.console.size() - refusal.size()), refusal);
  EXPECT_NE(folder.read("out").find("Maximum volume fraction of bainite        =    -2.62"),
            std::string::npos);
}

}  // namespace
}  // namespace ferrokin
