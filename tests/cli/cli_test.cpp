// The command line of `ferrokin`: every bad option gets one line naming it, a
// non-zero status and no file; good command lines write exactly what the
// library computes.
#include "cli/ferrokin_cli.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include "cli/ferrokin_run.hpp"
#include "diagrams/csv_cells.hpp"
#include "files/batch_file.hpp"
#include "support/case_names.hpp"
#include "support/run_folder.hpp"

namespace ferrokin::cli {
namespace {

using testing::RunFolder;

// One refused command line and the exact answer to it. The cases are built when the suite is
// registered, before a test has its folder, so `args` and `error` carry "{dir}" and the test body
// puts the real path into both.
struct BadCommandLine {
  std::vector<std::string> args;  // "{dir}" stands for the test's folder
  std::string error;              // the whole standard error
  // 2 where the command line itself is at fault, 1 where it is sound but the file it names cannot
  // be read or has the wrong columns.
  int status;
};

// Complete and valid as it stands, so one added option is the single fault of a case. Its --csv
// names the out.csv the test has laid beforehand and its --svg a file that does not exist yet: a
// write to either shows up in the folder.
const std::vector<std::string> kTtt{"ttt",          "--C", "0.4",   "--Mn",          "2",
                                    "--grain-size", "50",  "--csv", "{dir}/out.csv", "--svg",
                                    "{dir}/out.svg"};
// Names no output file, which leaves --csv and --svg free for the cases that are about them. Added
// to `kTtt` they would be refused as given twice before their own fault was reached.
const std::vector<std::string> kTttToStandardOutput{"ttt", "--C", "0.4", "--grain-size", "50"};
// Like `kTtt`, a sound line to add one fault to. It has no --svg, and the closing-line test
// further down also runs it as a good command line, after filling in "{dir}" itself.
const std::vector<std::string> kCct{"cct",          "--C", "0.4",   "--Mn",         "2",
                                    "--grain-size", "50",  "--csv", "{dir}/out.csv"};

// The history file named is only read once the command line is found sound.
const std::vector<std::string> kPath{"path",         "--C", "0.4",
                                     "--grain-size", "50",  "{dir}/steels.csv"};

// Both lists are taken by value, so the shared base lines stay unchanged. The extra arguments go
// at the end and replace nothing: With(kTtt, {"--C", "0.5"}) holds --C twice, which is how the
// case of the repeated option is made.
std::vector<std::string> With(std::vector<std::string> base, std::vector<std::string> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// The commands of this build: `serve` only where its HTTP library was found.
#ifdef FERROKIN_WITH_SERVER
const std::string kCommands = "ttt, cct, batch, path, jominy, quench or serve";
#else
// Quoted word for word in two of the expected errors, so the order and the closing "or" must match
// what the program prints. A command added to the program has to be added to both variants.
const std::string kCommands = "ttt, cct, batch, path, jominy or quench";
#endif

// The steel of `kTtt` and `kCct` as a batch row, with a column for each element and the unused
// ones at 0. BatchNotesTheElementsLeftOut compares a file lacking those columns with this one.
const char* const kBatchFile = "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\na,0.4,0,2,0,0,0,0,50\n";

// Holds no state: each case lays its own folder in the test body, so no case sees the files of
// another.
class BadCommandLines : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLines, OneLineNamingTheFaultAndNoFile) {
  RunFolder folder;
  folder.lay("out.csv", "left as it was");
  folder.lay("steels.csv", kBatchFile);
  const std::string dir = folder.path().string();
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) {
    args.push_back(Replace(a, "{dir}", dir));
  }
  // The arguments now hold the real folder. Messages that quote a path quote this one, so the
  // expected error gets the same replacement before the two are compared.
  const Outcome outcome = RunFerrokin(args);
  EXPECT_EQ(outcome.err, Replace(GetParam().error, "{dir}", dir));
  EXPECT_EQ(outcome.status, GetParam().status);
  EXPECT_EQ(outcome.out, "");
  // Exactly the two files laid above: an out.svg, a result.csv or a leftover working file would
  // lengthen the list. The list gives names alone, so the next check reads out.csv to catch one
  // that was emptied or rewritten.
  EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"out.csv", "steels.csv"}));
  EXPECT_EQ(folder.read("out.csv"), "left as it was");
}

INSTANTIATE_TEST_SUITE_P(
    Ferrokin, BadCommandLines,
    ::testing::Values(
        BadCommandLine{
            {},
            "ferrokin: a command is needed: " + kCommands + " (ferrokin --help lists them)\n",
            2},
        BadCommandLine{{"plot"}, "ferrokin: 'plot' is not a command (" + kCommands + ")\n", 2},
        BadCommandLine{{"--colour"}, "ferrokin: --colour: no such option\n", 2},
        BadCommandLine{{"ttt", "--grain-size", "50"}, "ferrokin ttt: --C is required\n", 2},
        BadCommandLine{{"ttt", "--C", "0.4"}, "ferrokin ttt: --grain-size is required\n", 2},
        BadCommandLine{{"ttt", "--C", "0.4", "--grain-size"},
                       "ferrokin ttt: --grain-size: a value is needed\n",
                       2},
        BadCommandLine{With(kTtt, {"--C", "0.5"}), "ferrokin ttt: --C: given more than once\n", 2},
        BadCommandLine{With(kTtt, {"--W", "1"}), "ferrokin ttt: --W: no such option\n", 2},
        BadCommandLine{With(kTtt, {"--nb=0.1"}), "ferrokin ttt: --nb: no such option\n", 2},
        BadCommandLine{With(kTtt, {"400"}), "ferrokin ttt: unexpected argument '400'\n", 2},
        BadCommandLine{{"ttt", "--C", "0.4%", "--grain-size", "50"},
                       "ferrokin ttt: --C: '0.4%' is not a finite number\n",
                       2},
        BadCommandLine{{"ttt", "--C", "0", "--grain-size", "50"},
                       "ferrokin ttt: --C: 0 wt% lies outside 0.0001 to 2 wt%\n",
                       2},
        BadCommandLine{{"ttt", "--C", "2.1", "--grain-size", "50"},
                       "ferrokin ttt: --C: 2.1 wt% lies outside 0.0001 to 2 wt%\n",
                       2},
        BadCommandLine{{"ttt", "--C", "0.4", "--Si", "2.51", "--grain-size", "50"},
                       "ferrokin ttt: --Si: 2.51 wt% lies outside 0 to 2.5 wt%\n",
                       2},
        BadCommandLine{{"ttt", "--C", "0.4", "--V", "-0.1", "--grain-size", "50"},
                       "ferrokin ttt: --V: -0.1 wt% lies outside 0 to 1.5 wt%\n",
                       2},
        BadCommandLine{{"ttt", "--C", "0.4", "--grain-size", "0"},
                       "ferrokin ttt: --grain-size: 0 is not above 0\n",
                       2},
        BadCommandLine{{"ttt", "--C", "0.4", "--grain-size", "1e999"},
                       "ferrokin ttt: --grain-size: '1e999' is not a finite number\n",
                       2},
        BadCommandLine{{"ttt", "--C", "0.4", "--grain-size", "nan"},
                       "ferrokin ttt: --grain-size: 'nan' is not a finite number\n",
                       2},
        BadCommandLine{With(kTtt, {"--from", "800", "--to", "700"}),
                       "ferrokin ttt: --from 800 C lies above --to 700 C\n", 2},
        // The top of the grid is the steel's unless given: 50 K above Bs.
        BadCommandLine{With(kTtt, {"--from", "800", "--phases", "bainite"}),
                       "ferrokin ttt: --from 800 C lies above the top of the grid, 515 C (50 K "
                       "above Bs; give --to)\n",
                       2},
        // With every product, Ae3 where it lies higher.
        BadCommandLine{With(kTtt, {"--from", "800"}),
                       "ferrokin ttt: --from 800 C lies above the top of the grid, 725 C (Ae3 or "
                       "50 K above Bs, the higher; give --to)\n",
                       2},
        BadCommandLine{With(kTtt, {"--phases", "ferrite"}),
                       "ferrokin ttt: --phases: 'ferrite' is neither all nor bainite\n", 2},
        BadCommandLine{With(kTtt, {"--ae3", "kirkaldy"}),
                       "ferrokin ttt: --ae3: 'kirkaldy' is none of andrews_extended, "
                       "andrews_short, paraequilibrium\n",
                       2},
        BadCommandLine{With(kTtt, {"--to", "100"}),
                       "ferrokin ttt: the bottom of the grid, 295 C (Ms; give --from) lies above "
                       "--to 100 C\n",
                       2},
        BadCommandLine{With(kTtt, {"--from", "-300"}),
                       "ferrokin ttt: --from: -300 C lies outside -200 to 1500 C\n", 2},
        BadCommandLine{With(kTtt, {"--to", "1600"}),
                       "ferrokin ttt: --to: 1600 C lies outside -200 to 1500 C\n", 2},
        BadCommandLine{With(kTtt, {"--step", "0"}), "ferrokin ttt: --step: 0 C is not above 0\n",
                       2},
        BadCommandLine{With(kTtt, {"--step=-5"}), "ferrokin ttt: --step: -5 C is not above 0\n", 2},
        BadCommandLine{
            With(kTtt, {"--from", "200", "--to", "700", "--step", "0.2"}),
            "ferrokin ttt: --step: 0.2 C from 200 to 700 C gives more than 2000 temperatures\n", 2},
        BadCommandLine{With(kTtt, {"--fraction-of", "austenite"}),
                       "ferrokin ttt: --fraction-of: 'austenite' is neither attainable nor "
                       "specimen\n",
                       2},
        BadCommandLine{With(kCct, {"--search", "fast"}),
                       "ferrokin cct: --search: 'fast' is neither converged nor exact\n", 2},
        BadCommandLine{With(kCct, {"--max-step-K", "0"}),
                       "ferrokin cct: the largest step must be a finite 0.01 K or more, not 0 K\n",
                       2},
        // Weighed before any of it is computed: 20 coolings over 1700 K in
        // steps of 0.01 K, each also in twice as many.
        BadCommandLine{
            With(kCct, {"--start", "1500", "--finish", "-200", "--max-step-K", "0.01", "--times",
                        "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"}),
            "ferrokin cct: the diagram would follow 10200040 cooling steps and hold "
            "about 1.5 GiB, more than the 256 MiB one diagram may: fewer cooling times "
            "or a larger step fit within it\n",
            2},
        BadCommandLine{With(kTtt, {"--fractions", "0.5,1"}),
                       "ferrokin ttt: --fractions: 1 does not lie strictly between 0 and 1\n", 2},
        BadCommandLine{With(kTtt, {"--fractions", "0,0.5"}),
                       "ferrokin ttt: --fractions: 0 does not lie strictly between 0 and 1\n", 2},
        BadCommandLine{With(kTtt, {"--fractions", "0.1,,0.2"}),
                       "ferrokin ttt: --fractions: an empty entry in '0.1,,0.2'\n", 2},
        BadCommandLine{With(kTtt, {"--fractions", "0.5, 0.5"}),
                       "ferrokin ttt: --fractions: 0.5 is listed twice\n", 2},
        BadCommandLine{With(kTtt, {"--fractions", "half"}),
                       "ferrokin ttt: --fractions: 'half' is not a finite number\n", 2},
        BadCommandLine{
            {"ttt", "--C", "0.4", "--grain-size", "50", "--svg", "-"},
            "ferrokin ttt: --svg: standard output already takes the CSV (give --csv FILE)\n",
            2},
        BadCommandLine{
            With(kTttToStandardOutput, {"--csv", "{dir}/out.csv", "--svg", "{dir}/out.csv"}),
            "ferrokin ttt: --svg: '{dir}/out.csv' is also the --csv file\n", 2},
        BadCommandLine{With(kTttToStandardOutput, {"--csv", "{dir}/no/out.csv"}),
                       "ferrokin ttt: --csv: the folder '{dir}/no' does not exist\n", 2},
        BadCommandLine{With(kTttToStandardOutput, {"--svg", "{dir}", "--csv", "{dir}/t.csv"}),
                       "ferrokin ttt: --svg: '{dir}' is a folder\n", 2},
        BadCommandLine{With(kCct, {"--start", "20"}),
                       "ferrokin cct: --start 20 C does not lie above --finish 20 C\n", 2},
        BadCommandLine{With(kCct, {"--finish", "-201"}),
                       "ferrokin cct: --finish: -201 C lies outside -200 to 1500 C\n", 2},
        BadCommandLine{With(kCct, {"--times", "10,-1"}),
                       "ferrokin cct: --times: -1 s is not above 0\n", 2},
        BadCommandLine{With(kCct, {"--times", ""}), "ferrokin cct: --times: an empty entry in ''\n",
                       2},
        BadCommandLine{With(kCct, {"--rates", "10,0"}),
                       "ferrokin cct: --rates: 0 K/s is not above 0\n", 2},
        BadCommandLine{With(kCct, {"--rates", ""}), "ferrokin cct: --rates: an empty entry in ''\n",
                       2},
        BadCommandLine{With(kCct, {"--rates", "10", "--times", "100"}),
                       "ferrokin cct: --rates: give either --times or --rates, not both\n", 2},
        BadCommandLine{With(kCct, {"--unit", "K"}),
                       "ferrokin cct: --unit: 'K' is neither C nor F\n", 2},
        BadCommandLine{With(kCct, {"--unit", "F", "--finish", "-400"}),
                       "ferrokin cct: --finish: -400 F lies outside -328 to 2732 F\n", 2},
        BadCommandLine{With(kCct, {"--fractions", "1.5"}),
                       "ferrokin cct: --fractions: 1.5 does not lie strictly between 0 and 1\n", 2},
        BadCommandLine{With(kCct, {"--threads", "-1"}),
                       "ferrokin cct: --threads: '-1' is not a whole number from 0 to 1024\n", 2},
        BadCommandLine{{"batch"}, "ferrokin batch: FILE is required\n", 2},
        BadCommandLine{{"batch", "{dir}/steels.csv", "--threads", "1.5"},
                       "ferrokin batch: --threads: '1.5' is not a whole number from 0 to 1024\n",
                       2},
        BadCommandLine{{"batch", "{dir}/steels.csv", "--csv", "{dir}/steels.csv"},
                       "ferrokin batch: --csv: '{dir}/steels.csv' is the input file\n",
                       2},
        BadCommandLine{{"batch", "{dir}/none.csv", "--csv", "{dir}/out.csv"},
                       "ferrokin batch: cannot read '{dir}/none.csv': No such file or directory\n",
                       1},
        BadCommandLine{{"batch", "{dir}", "--csv", "{dir}/out.csv"},
                       "ferrokin batch: cannot read '{dir}': it is a folder\n",
                       1},
        BadCommandLine{
            {"path", "--C", "0.4", "--grain-size", "50"}, "ferrokin path: FILE is required\n", 2},
        BadCommandLine{With(kPath, {"--substeps", "20", "--max-step-K", "1"}),
                       "ferrokin path: --substeps: give either --substeps or --max-step-K, not "
                       "both\n",
                       2},
        BadCommandLine{With(kPath, {"--substeps", "0"}),
                       "ferrokin path: --substeps: '0' is not a whole number from 1 to 500000 "
                       "(twice as many are taken for the stepping uncertainty)\n",
                       2},
        BadCommandLine{With(kPath, {"--substeps", "2.5"}),
                       "ferrokin path: --substeps: '2.5' is not a whole number from 1 to 500000 "
                       "(twice as many are taken for the stepping uncertainty)\n",
                       2},
        BadCommandLine{With(kPath, {"--max-step-K", "0.0015"}),
                       "ferrokin path: --max-step-K: 0.0015 K is below 0.002 K (half as large a "
                       "step is taken for the stepping uncertainty, and none below 0.001 K)\n",
                       2},
        BadCommandLine{With(kPath, {"--max-step-K", "inf"}),
                       "ferrokin path: --max-step-K: 'inf' is not a finite number\n", 2},
        BadCommandLine{With(kPath, {"--search", "fast"}),
                       "ferrokin path: --search: 'fast' is neither converged nor exact\n", 2},
        BadCommandLine{With(kPath, {"--phases", "ferrite"}),
                       "ferrokin path: --phases: 'ferrite' is neither all nor bainite\n", 2},
        BadCommandLine{With(kPath, {"--ae3", "kirkaldy"}),
                       "ferrokin path: --ae3: 'kirkaldy' is none of andrews_extended, "
                       "andrews_short, paraequilibrium\n",
                       2},
        BadCommandLine{With(kPath, {"--threads", "-1"}),
                       "ferrokin path: --threads: '-1' is not a whole number from 0 to 1024\n", 2},
        BadCommandLine{With(kPath, {"--svg", "-"}),
                       "ferrokin path: --svg: standard output already takes the CSV (give --csv "
                       "FILE)\n",
                       2},
        BadCommandLine{With(kPath, {"--csv", "{dir}/out.csv", "--summary", "{dir}/out.csv"}),
                       "ferrokin path: --summary: '{dir}/out.csv' is also the --csv file\n", 2},
        BadCommandLine{With(kPath, {"--csv", "{dir}/steels.csv"}),
                       "ferrokin path: --csv: '{dir}/steels.csv' is the input file\n", 2},
        BadCommandLine{{"path", "--C", "0.4", "--grain-size", "50", "{dir}/none.csv"},
                       "ferrokin path: cannot read '{dir}/none.csv': No such file or directory\n",
                       1},
        BadCommandLine{
            {"batch", "{dir}/out.csv", "--csv", "{dir}/result.csv"},
            "ferrokin batch: {dir}/out.csv:1: unknown column 'left as it was' (the columns are id, "
            "C, grain_size, and optionally Si, Mn, Ni, Mo, Cr, V, measured_Ms_C, "
            "measured_Bs_C)\n",
            1}),
    [](const auto& info) {
      // Names a case after its arguments so that a failure can be found in the table. GoogleTest
      // takes only letters, digits and underscores in a name and no two names alike, hence the
      // pass through CaseName with the index. "{dir}" is still unreplaced here, which keeps the
      // names the same from run to run.
      std::string args;
      for (const std::string& arg : info.param.args) {
        args += arg + " ";
      }
      return testing::CaseName(info.index, args);
    });

// Runs the command, then asks the library for the same diagram and compares the files byte for
// byte. The physics is not judged here, apart from the figures in the summary line; what is
// checked is that the command adds and alters nothing.
TEST(Ferrokin, TttWritesTheLibrarysTableAndPlotAndASummaryLine) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  const Outcome outcome =
      RunFerrokin({"ttt", "--C", "0.4", "--Mn", "2", "--grain-size", "50", "--phases", "bainite",
                   "--csv", dir + "/out.csv", "--svg", dir + "/out.svg"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  // The summary goes to standard error even though both outputs are files, so standard output
  // stays empty. With no nose the shortest time is at the warm end of the bainite range: 460.0 C,
  // just under the Bs of 462.3 C.
  EXPECT_EQ(outcome.err,
            "ferrokin ttt: Ms of the steel 298.4 C (fit 413 to 773 K), Bs 462.3 C, no nose "
            "between Ms and Bs: the shortest t_0.01_s is 32.36 s at 460.0 C, the top of the "
            "bainite range, just below Bs\n");

  // Only the steel and the phases are set. The grid, the fractions and the rest are left at the
  // defaults of the request, so this also holds the command's own defaults to the library's: a
  // change on one side alone makes the files differ.
  TttRequest request;
  // The contents go by position, C, Si, Mn and then the others, so 0.4 and 2.0 are the --C and
  // --Mn given above; 50 is the grain size.
  request.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  request.phases = Phases::bainite;
  const TttDiagram diagram = ttt(request);
  std::ostringstream csv;
  write_ttt_csv(csv, diagram);
  EXPECT_EQ(folder.read("out.csv"), csv.str());
  EXPECT_EQ(folder.read("out.svg"), ttt_svg(diagram));
  EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"out.csv", "out.svg"}));
}

TEST(Ferrokin, StandardOutputTakesTheCsvOrThePlot) {
  // Without --csv the table goes to standard output. The single fraction 0.5 gives a single time
  // column, t_0.5_s.
  const Outcome csv = RunFerrokin({"ttt", "--C", "0.4", "--grain-size", "50", "--from", "400",
                                   "--to", "420", "--fractions", "0.5", "--phases", "bainite"});
  EXPECT_EQ(csv.status, 0);
  // Cuts out the first line with its line end, so the check covers the \r\n as well as the column
  // names.
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n') + 1),
            "temperature_C,xbar,xto,xto400,dg_max_J_per_mol,vmax,t_0.5_s,status\r\n");
  // The header and five rows: 400, 405, 410, 415 and 420 C, as no --step is given and the default
  // is 5 C.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 6);

  RunFolder folder;
  // The plot may take standard output here because --csv names a file. Without that the same --svg
  // - is refused, as the table of bad command lines shows.
  const Outcome svg = RunFerrokin({"ttt", "--C", "0.4", "--grain-size", "50", "--csv",
                                   (folder.path() / "t.csv").string(), "--svg", "-"});
  EXPECT_EQ(svg.status, 0);
  // Looking backwards from position 0 can match only at the very start, so this is a test for a
  // prefix. The same idiom is used for CSV headers and messages below.
  EXPECT_EQ(svg.out.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(folder.has("t.csv"));
}

// Two coolings are enough to bracket the critical time: the one of 10 s does not reach the
// fraction 0.05, the one of 1000 s does.
TEST(Ferrokin, CctWritesItsTableAndNamesTheCriticalCoolingTime) {
  RunFolder folder;
  const Outcome outcome = RunFerrokin({"cct", "--C", "0.4", "--Mn", "2", "--grain-size", "50",
                                       "--times", "10,1000", "--fractions", "0.05", "--phases",
                                       "bainite", "--svg", (folder.path() / "c.svg").string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err,
            "ferrokin cct: Ms of the steel 298.4 C (fit 413 to 773 K), Bs 462.3 C, critical "
            "cooling time 10 s (fraction 0.05 not reached in it or faster), stepping uncertainty "
            "up to 0.0014\n");
  // The header and one row for each of the two cooling times.
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 3);
  EXPECT_EQ(outcome.out.rfind("cooling_time_s,substeps,t_0.05_s,T_0.05_C,end_time_s,", 0), 0u);
  EXPECT_TRUE(folder.has("c.svg"));
  // On one thread or on three, the same bytes.
  for (const char* threads : {"1", "3"}) {
    // Leaves out --svg, which must make no difference to the table or the summary. Comparing both
    // streams whole would show rows that come out in the order the threads finish, or a stepping
    // uncertainty that depends on how the work was shared.
    const Outcome on =
        RunFerrokin({"cct", "--C", "0.4", "--Mn", "2", "--grain-size", "50", "--times", "10,1000",
                     "--fractions", "0.05", "--phases", "bainite", "--threads", threads});
    EXPECT_EQ(on.status, 0);
    EXPECT_EQ(on.out, outcome.out) << threads;
    EXPECT_EQ(on.err, outcome.err) << threads;
  }
}

// A batch whose every row is refused writes no table: the old output stays.
TEST(Ferrokin, ABatchWithNoGoodRowLeavesTheOldOutput) {
  // The first steel has a carbon content out of range, the second a cell that is no number: one
  // fault of value and one of form, so that neither kind alone decides the outcome.
  RunFolder folder;
  folder.lay("steels.csv",
             "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\n"
             "a,9,0,2,0,0,0,0,50\n"
             "b,0.4,0,x,0,0,0,0,50\n");
  folder.lay("out.csv", "the table of yesterday");
  const std::string input = (folder.path() / "steels.csv").string();
  const std::string output = (folder.path() / "out.csv").string();
  const Outcome outcome = RunFerrokin({"batch", input, "--csv", output});
  EXPECT_EQ(outcome.status, 1);
  // Both rows are reported, in the order of the file, before the closing line. The header counts
  // as 1, so the first steel is at :2:.
  EXPECT_EQ(outcome.err, "ferrokin batch: " + input +
                             ":2: C 9 wt% lies outside 0.0001 to 2 wt% (row skipped)\n"
                             "ferrokin batch: " +
                             input +
                             ":3: Mn: 'x' is not a number (row skipped)\n"
                             "ferrokin batch: every row was refused; '" +
                             output + "' is left as it was\n");
  // The old text must survive, and the listing must show no half-written table beside it.
  EXPECT_EQ(folder.read("out.csv"), "the table of yesterday");
  EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"out.csv", "steels.csv"}));

  // A header alone, without rows, is a table all the same.
  folder.lay("empty.csv", "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\n");
  // Writes to the same out.csv, which still holds the old text at this point.
  const Outcome empty =
      RunFerrokin({"batch", (folder.path() / "empty.csv").string(), "--csv", output});
  // What makes a batch fail is a refused row, not the lack of good ones: here nothing was refused,
  // so the status is 0 and the old text gives way to a header.
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(folder.read("out.csv").rfind("id,Ms_C,", 0), 0u);
}

// Steels where the Ms fit and the T0' test break down (plain carbon steels of
// 1.6 to 2 wt% C): a status and empty cells, never the fit's numbers or a
// Bs refined from not-a-number, and the summary leaves them out.
TEST(Ferrokin, ABatchOfHighCarbonSteelsGivesStatusesNotNumbers) {
  // All three contents lie within the accepted 0.0001 to 2 wt%, 2.0 being its upper end, so the
  // rows are not refused. They are computed and then found to have no result, which leaves the
  // status at 0.
  RunFolder folder;
  // Each row carries a measured Ms so that there would be something to compare. The summary can
  // then say "none compared" only because the computed Ms is withheld.
  folder.lay("steels.csv",
             "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Ms_C\n"
             "c16,1.6,0,0,0,0,0,0,50,100\n"
             "c18,1.8,0,0,0,0,0,0,50,100\n"
             "c20,2.0,0,0,0,0,0,0,50,100\n");
  const Outcome outcome = RunFerrokin(
      {"batch", (folder.path() / "steels.csv").string(), "--csv", "-", "--phases", "bainite"});
  EXPECT_EQ(outcome.status, 0);
  // Each steel fails for a different reason, named in Ms_status. The measured 100 is passed
  // through, while the computed Ms and the difference from it stay empty; an empty cell cannot be
  // mistaken for a temperature.
  EXPECT_EQ(outcome.out,
            "id,Ms_C,Ms_status,Bs_C,Bs_status,nose_C,nose_t_0.01_s,nose_xto,nose_xto400,"
            "measured_Ms_C,Ms_difference_C,measured_Bs_C,Bs_difference_C,status\r\n"
            "c16,,below_lowest_temperature,,none,,,,,100,,,,no_result\r\n"
            "c18,,below_absolute_zero,,none,,,,,100,,,,no_result\r\n"
            "c20,,ms_fit_not_rising,,none,,,,,100,,,,no_result\r\n");
  EXPECT_EQ(outcome.err, "ferrokin batch: Ms: none compared; Bs: none compared\n");
}

// Coolings given by their mean rates are the coolings of the times those
// rates take; temperatures in F are the same temperatures in C; the files
// stay in C and a closing line gives the temperatures in F.
TEST(Ferrokin, CctTakesRatesAndDegreesFahrenheit) {
  // No --start or --finish is given, so the coolings run over the default 850 to 20 C, the 830 K
  // that the divisions below rely on.
  const std::vector<std::string> steel{"cct", "--C", "0.4", "--Mn", "2", "--grain-size", "50"};
  // 830 K at 83 K/s take 10 s, and at 0.83 K/s about 1000 s. The quotients are written with
  // `shortest_text`, which reads back to the same double, so the command gets the very times the
  // rates lead to and not rounded ones.
  const Outcome by_times = RunFerrokin(
      With(steel, {"--times", shortest_text(830.0 / 83.0) + "," + shortest_text(830.0 / 0.83)}));
  const Outcome by_rates = RunFerrokin(With(steel, {"--rates", "83,0.83"}));
  ASSERT_EQ(by_times.status, 0) << by_times.err;
  EXPECT_EQ(by_rates.status, 0) << by_rates.err;
  // Equal bytes, not merely close numbers: the table gives the cooling times themselves and so
  // would show a difference in the last digit.
  EXPECT_EQ(by_rates.out, by_times.out);
  EXPECT_EQ(by_rates.err, by_times.err);
  // 1562 F is 850 C and 68 F is 20 C to the bit; 149.4 F/s is 83 K/s.
  const Outcome fahrenheit = RunFerrokin(
      With(steel, {"--unit", "F", "--start", "1562", "--finish", "68", "--rates", "149.4,1.494"}));
  EXPECT_EQ(fahrenheit.status, 0) << fahrenheit.err;
  // The rates in F/s are multiplied by 5/9 here and handed over in full, not as "83" and "0.83",
  // because the product may differ from those in its last bit. The Fahrenheit run leaves its table
  // in C, so the two can be compared directly.
  EXPECT_EQ(fahrenheit.out,
            RunFerrokin(With(steel, {"--rates", shortest_text(149.4 * 5.0 / 9.0) + "," +
                                                    shortest_text(1.494 * 5.0 / 9.0)}))
                .out);
  // Drops the first line, the usual summary in C, and requires the rest to be this one line. The
  // Ms is converted before it is rounded: the printed 298.4 C would give 569.1 F, not 569.2 F.
  EXPECT_EQ(fahrenheit.err.substr(fahrenheit.err.find('\n') + 1),
            "ferrokin cct: in F: Ms 569.2 F, from 1562.0 F to 68.0 F\n");
}

TEST(Ferrokin, TttInDegreesFahrenheitIsTheSameDiagram) {
  const std::vector<std::string> steel{"ttt", "--C", "0.4", "--Mn", "2", "--grain-size", "50"};
  // The counterparts in F are 572, 860 and 9. The limits convert with the offset of 32, the step
  // without it: 300 * 1.8 + 32 = 572, but 5 * 1.8 = 9.
  const Outcome celsius = RunFerrokin(With(steel, {"--from", "300", "--to", "460", "--step", "5"}));
  const Outcome fahrenheit =
      RunFerrokin(With(steel, {"--unit", "F", "--from", "572", "--to", "860", "--step", "9"}));
  ASSERT_EQ(celsius.status, 0) << celsius.err;
  EXPECT_EQ(fahrenheit.status, 0) << fahrenheit.err;
  EXPECT_EQ(fahrenheit.out, celsius.out);
  // The summary in C comes first and unchanged, and the line in F is added after it.
  EXPECT_EQ(fahrenheit.err, celsius.err + "ferrokin ttt: in F: Ms 569.2 F, Bs 864.1 F\n");
}

// On a terminal a batch and a CCT diagram close with what they did and how
// long it took; elsewhere they say nothing of it.
TEST(Ferrokin, OnATerminalBatchAndCctCloseWithTheirCountAndTime) {
  // Each command is run twice, as if to a file and as if to a terminal, and the two outcomes are
  // compared. That way the test needs to know only the closing line, not the messages before it.
  RunFolder folder;
  folder.lay("steels.csv", kBatchFile);
  const std::string input = (folder.path() / "steels.csv").string();
  const std::vector<std::string> batch{"batch", input, "--csv", "-"};
  std::vector<std::string> cct = With(kCct, {"--times", "10,100"});
  // These arguments do not pass through the parametrised test above, so "{dir}" is filled in here.
  for (std::string& arg : cct) {
    arg = Replace(arg, "{dir}", folder.path().string());
  }
  // The closing lines are patterns because the time and the rate change from run to run; the
  // counts are fixed. One steel and two coolings cover the singular and the plural.
  for (const auto& [args, closing] :
       {std::pair{batch, std::string("ferrokin batch: 1 steel in [0-9.e+-]+ s "
                                     "\\([0-9]+ a second\\), 0 rows skipped\n")},
        std::pair{cct, std::string("ferrokin cct: 2 coolings in [0-9.e+-]+ s\n")}}) {
    const Outcome plain = RunFerrokin(args);
    // The last argument makes the program take its output for a terminal; the run before it leaves
    // that at its default.
    const Outcome shown = RunFerrokin(args, nullptr, true);
    EXPECT_EQ(shown.status, plain.status);
    EXPECT_EQ(shown.out, plain.out);
    // Has to stop the test on failure: the next check cuts plain.err.size() characters off the
    // front, which throws if shown.err is shorter than that.
    ASSERT_EQ(shown.err.rfind(plain.err, 0), 0u) << shown.err;
    // The pattern must match all that is left, so a second extra line fails as surely as a missing
    // one.
    EXPECT_TRUE(std::regex_match(shown.err.substr(plain.err.size()), std::regex(closing)))
        << shown.err;
  }
}

// The two files describe the same steel, once with the unused elements left out and once with them
// at 0. Leaving out a column is allowed and the status stays 0, but the note says what was
// assumed.
TEST(Ferrokin, BatchNotesTheElementsLeftOut) {
  RunFolder folder;
  folder.lay("lean.csv", "id,C,Mn,grain_size\na,0.4,2,50\n");
  folder.lay("full.csv", kBatchFile);
  const std::string lean = (folder.path() / "lean.csv").string();
  const Outcome outcome = RunFerrokin({"batch", lean, "--csv", "-"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "ferrokin batch: " + lean +
                             ": note: no column Si, Ni, Mo, Cr and V: their contents are taken as "
                             "0 wt% in every steel\n");
  // The assumption must have no other effect: the table is the one that explicit zeros give, byte
  // for byte.
  EXPECT_EQ(outcome.out,
            RunFerrokin({"batch", (folder.path() / "full.csv").string(), "--csv", "-"}).out);
}

// Good and bad rows alternate, so a skipped row is followed by one that must still be computed.
// Unlike the batch without a good row, this one writes its table, yet it also ends with status 1
// so that a script notices the refusals.
TEST(Ferrokin, BatchSkipsBadRowsByLineWritesTheGoodOnesAndFails) {
  RunFolder folder;
  folder.lay("steels.csv",
             "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Ms_C\n"
             "a,0.4,0,2,0,0,0,0,50,300\n"
             "b,0.4,0,x,0,0,0,0,50,\n"
             "c,0.2,1.5,1.5,0,0.3,0,0,30,\n"
             "d,0.4,0,2,0,0,0,9,50,\n");
  const std::string input = (folder.path() / "steels.csv").string();
  // Two threads, while the messages below are still expected in the order of the file.
  const Outcome outcome =
      RunFerrokin({"batch", input, "--csv", (folder.path() / "out.csv").string(), "--threads", "2",
                   "--phases", "bainite"});
  EXPECT_EQ(outcome.status, 1);
  // The mean difference is computed less measured: 298.4 - 300 = -1.6. Steel c has an empty
  // measured Ms, which is allowed and leaves it out of the comparison, hence "1 compared".
  EXPECT_EQ(outcome.err, "ferrokin batch: " + input +
                             ":3: Mn: 'x' is not a number (row skipped)\n"
                             "ferrokin batch: " +
                             input +
                             ":5: V 9 wt% lies outside 0 to 1.5 wt% (row skipped)\n"
                             "ferrokin batch: Ms: 1 compared, mean difference -1.6 C, mean "
                             "absolute difference 1.6 C, largest absolute difference 1.6 C; Bs: "
                             "none compared\n");
  const std::string out = folder.read("out.csv");
  // The header, a and c.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
  // The search starts at the preceding line end so that the id is matched at the start of a row
  // and not somewhere inside one.
  EXPECT_NE(out.find("\r\na,298.4"), std::string::npos);
  EXPECT_NE(out.find("\r\nc,"), std::string::npos);

  // The same file without its bad rows passes.
  folder.lay("good.csv",
             "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\n"
             "a,0.4,0,2,0,0,0,0,50\n");
  const Outcome good =
      RunFerrokin({"batch", (folder.path() / "good.csv").string(), "--phases", "bainite"});
  EXPECT_EQ(good.status, 0);
  // No summary of differences either: it appears only where the file has a column of measured
  // values. The header below likewise lacks the measured and difference columns.
  EXPECT_EQ(good.err, "");
  EXPECT_EQ(
      good.out.rfind("id,Ms_C,Ms_status,Bs_C,Bs_status,nose_C,nose_t_0.01_s,nose_xto,nose_xto400,"
                     "status\r\n"
                     "a,298.4",
                     0),
      0u);
}

// First a sound file of measured points, compared with the plot the library draws from the same
// points, then a file with bad rows, then two wrong uses of the option.
TEST(Ferrokin, MeasuredPointsAreDrawnOnThePlotOrTheFileIsRefusedWhole) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  // One label holds a comma inside quotes and the other is empty, the two forms a careless split
  // into cells would get wrong.
  folder.lay("measured.csv", "label,time_s,temperature_C\n\"dilatometer, 1\",30,400\n,12,350\n");
  const std::vector<std::string> plot{"ttt",           "--C", "0.4",   "--Mn",           "2",
                                      "--grain-size",  "50",  "--csv", dir + "/out.csv", "--svg",
                                      dir + "/out.svg"};
  const Outcome drawn = RunFerrokin(With(plot, {"--measured", dir + "/measured.csv"}));
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  TttRequest request;
  request.steel = {{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  // A point is given as temperature, time, label, while the file has them as label, time,
  // temperature: columns are found by their names, not by their places.
  EXPECT_EQ(folder.read("out.svg"),
            ttt_svg(ttt(request), {{400, 30, "dilatometer, 1"}, {350, 12, ""}}));

  // One bad row and nothing is written: a plot quietly short of a measurement misleads.
  folder.lay("measured.csv", "temperature_C,time_s\n400,30\n1600,12\n350,x\n");
  // Clears the results of the good run, so that the listing after the refused one shows whether
  // anything was written.
  std::filesystem::remove(folder.path() / "out.svg");
  std::filesystem::remove(folder.path() / "out.csv");
  const Outcome refused = RunFerrokin(With(plot, {"--measured", dir + "/measured.csv"}));
  EXPECT_EQ(refused.status, 1);
  // Reading goes on after the first bad row, so both faults can be mended in one go. This is
  // stricter than batch, which skips bad rows and keeps the good ones.
  EXPECT_EQ(refused.err, "ferrokin ttt: " + dir +
                             "/measured.csv:3: temperature_C: 1600 C lies outside -200 to 1500 C\n"
                             "ferrokin ttt: " +
                             dir +
                             "/measured.csv:4: time_s: 'x' is not a number\n"
                             "ferrokin ttt: " +
                             dir +
                             "/measured.csv: 2 rows are not measured points; nothing written\n");
  EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"measured.csv"}));

  // Faults of the command line, with status 2. measured.csv still holds its bad rows here, which
  // would give status 1: the options are thus checked before the file is read.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } usage[] = {
      {{"cct", "--C", "0.4", "--grain-size", "50", "--measured", dir + "/measured.csv"},
       "ferrokin cct: --measured: the points are drawn on the plot; give --svg FILE too\n"},
      {{"cct", "--C", "0.4", "--grain-size", "50", "--svg", dir + "/measured.csv", "--measured",
        dir + "/measured.csv"},
       "ferrokin cct: --svg: '" + dir + "/measured.csv' is the --measured file\n"},
  };
  for (const auto& u : usage) {
    const Outcome outcome = RunFerrokin(u.args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, u.error);
    EXPECT_EQ(outcome.out, "");
  }
  // The second use named the measurements as the file for the plot. They must come through
  // unchanged.
  EXPECT_EQ(folder.read("measured.csv"), "temperature_C,time_s\n400,30\n1600,12\n350,x\n");
}

TEST(Ferrokin, HelpAndVersion) {
  const Outcome version = RunFerrokin({"--version"});
  EXPECT_EQ(version.status, 0);
  // Spelled out in full, so a new version number has to be entered here too.
  EXPECT_EQ(version.out, "ferrokin 5.0\n");
  for (const char* command : {"ttt", "cct", "batch", "path"}) {
    const Outcome help = RunFerrokin({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.out.find(std::string("Usage: ferrokin ") + command), std::string::npos);
  }
  const Outcome help = RunFerrokin({"--help"});
  EXPECT_NE(help.out.find("ttt"), std::string::npos);
  EXPECT_NE(help.out.find("batch"), std::string::npos);
}

}  // namespace
}  // namespace ferrokin::cli

namespace ferrokin::cli {
namespace {

// The column `name` of the CSV `text`, one cell per row.
std::vector<std::string> Column(const std::string& text, const std::string& name) {
  // The first row of cells is the header, so `text` needs at least that, and `name` must be one of
  // its cells. Looking a column up by name keeps the tests below independent of the order of the
  // columns.
  const auto cells = ferrokin::testing::csv_cells(text);
  const auto at = std::find(cells.front().begin(), cells.front().end(), name);
  EXPECT_NE(at, cells.front().end()) << name;
  std::vector<std::string> column;
  // Starts at 1 to pass over the header; entry 0 of the result is therefore the first data row.
  for (std::size_t r = 1; r < cells.size(); ++r) {
    column.push_back(cells[r][static_cast<std::size_t>(at - cells.front().begin())]);
  }
  return column;
}

// Checks the direction of the results rather than exact fractions: slow cooling must end almost
// wholly in ferrite and pearlite, fast cooling mostly in martensite and much harder.
TEST(Ferrokin, CctOfAPlainSteelEndsFerritePearliteWhenSlowAndMartensiteWhenFast) {
  const Outcome outcome = RunFerrokin({"cct", "--C", "0.4", "--Mn", "0.8", "--grain-size", "30"});
  EXPECT_EQ(outcome.status, 0);
  // Only this stretch of the summary is looked for. The critical coolings that follow it are not
  // pinned to values here.
  EXPECT_NE(outcome.err.find("; Ae3 757.6 C (andrews_extended), Ae1 714.4 C; critical coolings: "
                             "below 1 % ferrite up to "),
            std::string::npos)
      << outcome.err;
  // std::stod throws on an empty cell, so a value missing from a column read this way fails the
  // test instead of counting as 0.
  const auto number = [](const std::string& cell) { return std::stod(cell); };
  const std::vector<std::string> hv = Column(outcome.out, "HV");
  // No --times is given, so there is one row for each default cooling time. An ASSERT, because the
  // rows are indexed below.
  ASSERT_EQ(hv.size(), kCctCoolingTimes.size());
  for (const std::string& cell : hv) {
    EXPECT_FALSE(cell.empty());  // every cooling has its hardness
  }
  // The rows follow the list of cooling times, taken to run from short to long: row 0 is the
  // fastest cooling and the last row the slowest.
  const std::size_t slowest = hv.size() - 1;
  EXPECT_GT(number(Column(outcome.out, "final_ferrite")[slowest]) +
                number(Column(outcome.out, "final_pearlite")[slowest]),
            0.99);
  EXPECT_GT(number(Column(outcome.out, "final_martensite")[0]), 0.5);
  EXPECT_GT(number(hv[0]), 2.0 * number(hv[slowest]));
  EXPECT_FALSE(Column(outcome.out, "HRC")[0].empty());
}

// A time cell is empty where the product cannot form, and the test requires this both ways: a time
// below the limit temperature, none at or above it.
TEST(Ferrokin, TttCsvHasTheFerriteAndPearliteStartTimes) {
  const Outcome outcome = RunFerrokin({"ttt", "--C", "0.4", "--Mn", "0.8", "--grain-size", "30"});
  EXPECT_EQ(outcome.status, 0);
  const std::vector<std::string> ferrite = Column(outcome.out, "t_ferrite_0.01_s");
  const std::vector<std::string> pearlite = Column(outcome.out, "t_pearlite_0.01_s");
  const std::vector<std::string> celsius = Column(outcome.out, "temperature_C");
  // Ferrite starts up to Ae3 (757.6 C), pearlite up to Ae1 (714.4 C).
  for (std::size_t r = 0; r < celsius.size(); ++r) {
    // The limits are the rounded ones of the summary line. That is precise enough as long as no
    // grid temperature falls between the rounded and the exact value; on a 5 C step the nearest
    // are 755 and 760 C for Ae3, 710 and 715 C for Ae1.
    const double t = std::stod(celsius[r]);
    EXPECT_EQ(ferrite[r].empty(), t >= 757.6) << t;
    EXPECT_EQ(pearlite[r].empty(), t >= 714.4) << t;
  }
  // Without a row at or above Ae3 the loop would have met no empty ferrite cell, and half of that
  // check would have gone untried.
  EXPECT_GE(std::stod(celsius.back()), 757.6);  // the grid reaches Ae3
}

}  // namespace
}  // namespace ferrokin::cli
