// Whole dialogues in process: how a run ends, what it leaves in the folder.
#include "run/run_program.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/run_folder.hpp"

namespace ferrokin {
namespace {

using testing::RunFolder;
using testing::RunOutcome;

// The console text must match this to the last blank, closing blank line included. RunEndsEarly
// compares it as the beginning of the console, ScheduleFileRefused as the whole of it.
const std::string kMenu =
    std::string(20, ' ') + " ** Heat treatment details for Bainite **\n\n" + std::string(22, ' ') +
    " Isothermal transformation                   = 1\n" + std::string(22, ' ') +
    " Time to isothermally achieve given fraction = 2\n" + std::string(22, ' ') +
    " Continuous cooling one step                 = 3\n" + std::string(22, ' ') +
    " Continuous cooling many steps               = 4\n\n";

// A plain 0.4 C 2 Mn steel, 50 micrometres, after the menu choice and before the
// temperature.
const std::string kSteel = "0.4\n0\n2\n0\n0\n0\n0\n50\n";

struct EarlyEnd {
  // Becomes the last part of the GoogleTest name, so it must be unique within the table and hold
  // no blanks or punctuation.
  const char* name;
  // Console input, one answer to a line; after the last one the program meets the end of input.
  std::string answers;
  std::string error;  // the whole error report
};

class RunEndsEarly : public ::testing::TestWithParam<EarlyEnd> {};

// Runs one dialogue in a fresh folder. The absence of both files matters most for
// FerriteFractionOfOne, where every answer is readable and the run is refused for what they mean.
TEST_P(RunEndsEarly, WithAnErrorReportAndNoFile) {
  const EarlyEnd& c = GetParam();
  RunFolder folder;
  const RunOutcome outcome = testing::run_in(folder, edition3(), c.answers);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, c.error);
  EXPECT_FALSE(folder.has("out"));
  EXPECT_FALSE(folder.has("ruf"));
  // With start position 0, rfind can match at the very beginning alone, so this is a prefix test.
  // Cases that get past the menu have questions after it.
  EXPECT_EQ(outcome.console.rfind(kMenu, 0), 0u);
}

// The inputs stop where the fault is met. A lone comma is a null answer, reported as choice 0 and
// not as malformed. After "400" come the annealing answers: 1 for yes, then the ferrite fraction,
// then the temperature. NoCoolingFile answers just the menu, yet the missing file is reported and
// not the end of input, so the schedule must be opened before the next question.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, RunEndsEarly,
    ::testing::Values(
        EarlyEnd{"NoAnswerAtTheMenu", "",
                 "ferrokin3: end of console input while an answer was awaited\n"},
        EarlyEnd{"MenuChoiceNotANumber", "one\n",
                 "ferrokin3: malformed answer at the console: a whole number was expected\n"},
        EarlyEnd{"MenuChoiceWithAPoint", "1.0\n",
                 "ferrokin3: malformed answer at the console: a whole number was expected\n"},
        EarlyEnd{"MenuChoiceFive", "5\n",
                 "ferrokin3: heat treatment 5 is not on the menu (1 to 4)\n"},
        EarlyEnd{"MenuChoiceNull", ",\n",
                 "ferrokin3: heat treatment 0 is not on the menu (1 to 4)\n"},
        EarlyEnd{"InputEndsMidDialogue", "1\n0.4\n0\n",
                 "ferrokin3: end of console input while an answer was awaited\n"},
        EarlyEnd{"AnnealedAnswerNotANumber", "1\n" + kSteel + "400\ny\n",
                 "ferrokin3: malformed answer at the console: a number was expected\n"},
        EarlyEnd{"AnnealTemperatureNotANumber", "1\n" + kSteel + "400\n1\n0.3\nhot\n",
                 "ferrokin3: malformed answer at the console: a number was expected\n"},
        EarlyEnd{"FerriteFractionOfOne", "1\n" + kSteel + "400\n1\n1\n780\n",
                 "ferrokin3: an allotriomorphic ferrite fraction of 1 leaves no austenite to "
                 "transform\n"},
        EarlyEnd{"NoCoolingFile", "4\n",
                 "ferrokin3: cannot open cooling schedule file \"cooling\": No such file or "
                 "directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScheduleFault {
  const char* name;
  std::string cooling;
  // The end of the message; the test puts the program name and file name before it.
  std::string error;
};

class ScheduleFileRefused : public ::testing::TestWithParam<ScheduleFault> {};

// All the answers are supplied, so a console holding nothing but the menu shows that the file was
// refused before the first question, not that input ran out. The schedule itself must be left as
// it was.
TEST_P(ScheduleFileRefused, BeforeAnyQuestion) {
  const ScheduleFault& c = GetParam();
  RunFolder folder;
  folder.lay("cooling", c.cooling);
  const RunOutcome outcome = testing::run_in(folder, edition4(), "4\n" + kSteel + "0\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "ferrokin4: cooling schedule file \"cooling\": " + c.error + "\n");
  EXPECT_EQ(outcome.console, kMenu);
  EXPECT_FALSE(folder.has("out"));
  EXPECT_EQ(folder.read("cooling"), c.cooling);
}

// Makes well-formed rows, so that their number is the one thing to refuse: 51 rows run from "0
// 800" to "500 550".
std::string Rows(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i) {
    rows += std::to_string(10 * i) + " " + std::to_string(800 - 5 * i) + "\n";
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cooling, ScheduleFileRefused,
    ::testing::Values(
        ScheduleFault{"Empty", "", "holds no complete row of time and temperature"},
        ScheduleFault{"HalfARow", "0\n", "holds no complete row of time and temperature"},
        ScheduleFault{"NotANumber", "0 800\n100 hot\n", "row 2 holds a value that is not a number"},
        ScheduleFault{"NullValue", "0 800\n100,,400\n",
                      "row 2 lacks a value (time and temperature needed)"},
        ScheduleFault{"LeadingComma", "0 800\n,100 400\n",
                      "row 2 lacks a value (time and temperature needed)"},
        ScheduleFault{"CommaContinuingARow", "0\n, 800\n",
                      "row 1 lacks a value (time and temperature needed)"},
        ScheduleFault{"Slash", "0 /\n", "row 1 lacks a value (time and temperature needed)"},
        ScheduleFault{"FiftyOneRows", Rows(51),
                      "51 rows need 1001 points; at most 1000 points (50 rows) fit"}),
    [](const auto& info) { return std::string(info.param.name); });

// The name exists here, so the message is "cannot read", unlike the "cannot open" of
// NoCoolingFile.
TEST(RunEndsEarly, ACoolingFileThatIsAFolderIsReported) {
  RunFolder folder;
  std::filesystem::create_directory(folder.path() / "cooling");
  const RunOutcome outcome = testing::run_in(folder, edition3(), "4\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            "ferrokin3: cannot read cooling schedule file \"cooling\": Is a directory\n");
}

TEST(RunFiles, AReportFileThatIsAFolderEndsTheRun) {
  RunFolder folder;
  std::filesystem::create_directory(folder.path() / "out");
  const RunOutcome outcome = testing::run_in(folder, edition3(), "1\n" + kSteel + "400\n0\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "ferrokin3: cannot create file \"out\": Is a directory\n");
  EXPECT_FALSE(folder.has("ruf"));  // "out" is created first
}

TEST(RunFiles, ATraceFileThatIsAFolderEndsTheRun) {
  RunFolder folder;
  std::filesystem::create_directory(folder.path() / "ruf");
  const RunOutcome outcome = testing::run_in(folder, edition3(), "1\n" + kSteel + "400\n0\n");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "ferrokin3: cannot create file \"ruf\": Is a directory\n");
  EXPECT_TRUE(folder.has("out"));
  // "out" was created before "ruf" failed, and it stays behind empty.
  EXPECT_EQ(folder.read("out"), "");
}

// An isothermal run without annealing writes no trace, so the old "ruf" must survive. Yet the test
// above shows that the same answers fail when "ruf" cannot be opened: opening it must not empty
// it. The long run of '#' in "out" would show through if a shorter report were laid over it
// without truncation.
TEST(RunFiles, OldFilesAreReplacedOnlyWhenWritten) {
  RunFolder folder;
  folder.lay("out", std::string(20000, '#') + "\n");
  folder.lay("ruf", "an earlier trace\n");
  const RunOutcome outcome = testing::run_in(folder, edition3(), "1\n" + kSteel + "400\n0\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(folder.read("out").find('#'), std::string::npos);
  EXPECT_EQ(folder.read("ruf"), "an earlier trace\n");
}

}  // namespace
}  // namespace ferrokin
