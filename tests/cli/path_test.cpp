// ferrokin path: thermal histories from a CSV file. Heat treatment 4's
// schedules give its cooling's fractions to the bit; bad histories are named
// by file, line and column and leave no file; the thread count changes no
// byte; several histories give what each gives alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/text.hpp>

#include "cli/ferrokin_run.hpp"
#include "diagrams/svg_document.hpp"
#include "shared/history_sampler.hpp"
#include "shared/history_summary.hpp"
#include "shared/no_result_steps.hpp"
#include "support/random_schedule.hpp"
#include "support/run_folder.hpp"

namespace ferrokin::cli {
namespace {

using testing::RunFolder;

// The same steel as k04C2Mn below, once as options and once for direct calls of the library. The
// two must change together, or the comparisons between them lose their meaning.
const std::vector<std::string> kSteel{"--C", "0.4", "--Mn", "2", "--grain-size", "50"};
const Steel k04C2Mn{{0.4, 0.0, 2.0}, 50.0};

// The history file stands between the steel's options and the extra ones, so whatever a test adds
// comes last.
std::vector<std::string> Path(const std::string& file, const std::vector<std::string>& more) {
  std::vector<std::string> args{"path"};
  args.insert(args.end(), kSteel.begin(), kSteel.end());
  args.push_back(file);
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The steel's options as the command line takes them, every digit kept.
std::vector<std::string> SteelOptions(const Steel& steel) {
  // Results are compared bit by bit further down, so the program has to parse exactly the doubles
  // the library is given. A rounded decimal could give a neighbouring value and another fraction.
  const AlloyComposition& c = steel.composition;
  return {"--C",  round_trip_text(c.carbon),     "--Si",         round_trip_text(c.silicon),
          "--Mn", round_trip_text(c.manganese),  "--Ni",         round_trip_text(c.nickel),
          "--Mo", round_trip_text(c.molybdenum), "--Cr",         round_trip_text(c.chromium),
          "--V",  round_trip_text(c.vanadium),   "--grain-size", round_trip_text(steel.grain_size)};
}

// The records of a CSV text without quoted fields, the header first.
std::vector<std::vector<std::string>> Records(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The program ends its records with a carriage return and a newline. getline removes only the
    // newline, and the return would otherwise stick to the last field.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) {
      fields.push_back(field);
    }
    // getline gives nothing after a final comma: "a,b," yields a and b, and the empty third field
    // is added here. Without it a record could be shorter than its header.
    if (!line.empty() && line.back() == ',') {
      fields.emplace_back();  // a last field left empty
    }
    records.push_back(fields);
  }
  return records;
}

// A cooling of `columns` histories, each a little slower than the one before,
// with a hold and a repeated time.
std::string Histories(std::size_t columns, std::size_t rows) {
  std::string text = "time_s";
  for (std::size_t h = 0; h < columns; ++h) {
    text += ",node " + std::to_string(h + 1);
  }
  text += "\n";
  for (std::size_t r = 0; r < rows; ++r) {
    // Row 3 repeats the time of row 2, so the times run 0, 1, 2, 2, 4, 5 and so on. After that
    // each row number is its time again.
    const double time = r == 3 ? 2.0 : 1.0 * static_cast<double>(r);
    text += round_trip_text(time);
    for (std::size_t h = 0; h < columns; ++h) {
      // The first history cools at 20 K/s, the second at 20 / 1.4 = 14.3 and the twelfth at 20 /
      // 5.4 = 3.7.
      const double rate = 20.0 / (1.0 + 0.4 * static_cast<double>(h));  // K/s
      // Rows 0 to 4 hold 880 C and the cooling counts from 4 s, so row 5 of the first history is
      // at 860 C. The floor of 20 C keeps long histories inside the accepted range; the first one
      // reaches it at 47 s.
      text += "," + round_trip_text(r < 5 ? 880.0 : std::max(880.0 - rate * (time - 4.0), 20.0));
    }
    text += "\n";
  }
  return text;
}

TEST(Path, TwentySubstepsAndTheExactSearchesGiveHeatTreatment4sCoolingToTheBit) {
  // A fixed seed gives the same schedules in every run, so the schedule number in a failure
  // message can be found again.
  std::mt19937_64 random(20261222);
  RunFolder folder;
  const std::string file = (folder.path() / "schedule.csv").string();
  int compared = 0;
  // Counts the schedules compared and not those drawn, so the short ones skipped below do not
  // lower the number tested.
  while (compared < 200) {
    const testing::RandomSchedule s = testing::draw_schedule(random);
    if (s.rows.size() < 2) {
      continue;  // a history needs two rows; heat treatment 4 takes one
    }
    ++compared;
    std::string text = "time_s,T\n";
    for (const ScheduleRow& row : s.rows) {
      text += round_trip_text(row.time) + "," + round_trip_text(row.temperature_C) + "\n";
    }
    folder.lay("schedule.csv", text);
    // The options bring the program to the settings of the library call below: 20 substeps between
    // rows, exact searches and bainite alone.
    std::vector<std::string> args{"path",     file,    "--substeps", "20",
                                  "--search", "exact", "--phases",   "bainite"};
    const std::vector<std::string> steel = SteelOptions(s.steel);
    args.insert(args.end(), steel.begin(), steel.end());
    const Outcome outcome = RunFerrokin(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto records = Records(outcome.out);
    ASSERT_EQ(records.size(), s.rows.size() + 1);
    ASSERT_EQ(records[0][3], "bainite_fraction");
    // Each interval between rows is cut into 20 steps and the start is one point, so row i of the
    // file is point i * 20 of the trace.
    const CoolingTrace trace =
        cool(s.steel.composition, s.steel.grain_size, 1.0, schedule_path(s.rows, 20));
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
      // Field 8 is the status of the row. From the first martensite on, the two calculations part
      // by design, so only the rows before it are compared.
      if (records[i + 1][8] == "martensite") {
        break;  // the bainite is frozen from here on; the cooling goes on regardless
      }
      const double fraction = std::strtod(records[i + 1][3].c_str(), nullptr);
      // Comparing the bits allows no tolerance at all and would even tell 0.0 from -0.0.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(fraction),
                std::bit_cast<std::uint64_t>(trace.fraction[i * 20]))
          << "schedule " << compared << ", row " << i + 1;
    }
  }
}

// The two ways a schedule heat treatment 4 accepts is taken otherwise
// (docs/thermal-histories.md, "Where it differs from heat treatment 4").
TEST(Path, DiffersFromHeatTreatment4InTwoWays) {
  RunFolder folder;
  const std::string file = (folder.path() / "schedule.csv").string();
  const Steel steel{{0.193, 1.3, 0.22, 2.14, 0.0, 0.11}, 27.2};
  std::vector<std::string> args{"path",     file,    "--substeps", "20",
                                "--search", "exact", "--phases",   "bainite"};
  const std::vector<std::string> options = SteelOptions(steel);
  args.insert(args.end(), options.begin(), options.end());

  // A later step that admits no bainite (XTO400 0 at 631.65 C): heat
  // treatment 4 reports no bainite there, the history keeps what formed.
  const std::vector<ScheduleRow> rows{{0, 656.21}, {200, 643.64}, {400, 631.65}};
  folder.lay("schedule.csv", "time_s,T\n0,656.21\n200,643.64\n400,631.65\n");
  const Outcome kept = RunFerrokin(args);
  ASSERT_EQ(kept.status, 0) << kept.err;
  const auto records = Records(kept.out);
  ASSERT_EQ(records.size(), 4u);
  const CoolingTrace trace = cool(steel.composition, steel.grain_size, 1.0, schedule_path(rows, 20),
                                  Search::exact, kModelConstants, NoResultSteps::follow);
  // Point 40 is the third row, 2 * 20. The trace has nothing there while the history still reports
  // what formed earlier.
  EXPECT_EQ(trace.fraction[40], 0.0);
  EXPECT_EQ(records[3][8], "no_bainite");
  EXPECT_EQ(records[3][3], "0.3814");
  // What the history keeps is what the last step that admitted bainite left.
  std::size_t last = 40;
  // Walks back from the last point to one that admitted bainite. The test for 0 comes first and
  // keeps the index from passing below the start.
  while (last > 0 && trace.bainite_possible[last] == 0) {
    --last;
  }
  EXPECT_EQ(std::strtod(records[3][3].c_str(), nullptr), trace.fraction[last]);

  // A rise of more than 1 K: heat treatment 4 follows it, the history is refused.
  const std::vector<ScheduleRow> rising{{0, 700}, {10, 650}, {20, 655}};
  // Three rows make two intervals of 20 steps, plus the starting point: 41. The cooling therefore
  // ran to the end, through the rise.
  EXPECT_EQ(cool(steel.composition, steel.grain_size, 1.0, schedule_path(rising, 20)).step_count,
            41);
  folder.lay("schedule.csv", "time_s,T\n0,700\n10,650\n20,655\n");
  const Outcome refused = RunFerrokin(args);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ferrokin path: " + file +
                             ":4: column 'T': the temperature rises to 655 C, more than 1 K "
                             "above the lowest so far, 650 C (the model is one of cooling)\n");
}

struct BadHistory {
  std::string name;
  // Given in full, header included, since several faults lie in the header or in a file that is
  // quite empty.
  std::string text;   // the history file
  std::string error;  // after "ferrokin path: FILE:"
  // A rise is refused by the bainite alone (every product follows it).
  bool bainite_alone = false;
};

void PrintTo(const BadHistory& c, std::ostream* os) {
  *os << c.name;
}

// Long histories whose last row rises in the first column: refused only once
// every row above it has been computed (and written, for a file of its own).
std::string RisingAtTheEnd(std::size_t columns, std::size_t rows) {
  std::string text = Histories(columns, rows) + round_trip_text(static_cast<double>(rows)) + ",900";
  for (std::size_t h = 1; h < columns; ++h) {
    text += ",20";
  }
  return text + "\n";
}

class BadHistories : public ::testing::TestWithParam<BadHistory> {};

TEST_P(BadHistories, AreNamedByFileLineAndColumnAndLeaveNoFile) {
  RunFolder folder;
  folder.lay("h.csv", GetParam().text);
  folder.lay("out.csv", "left as it was");
  const std::string dir = folder.path().string();
  // The first pass sends the table to a file that exists already, the second to standard output.
  // In both the rows before the fault must not show: the old file keeps its text and standard
  // output stays empty.
  for (const std::string& csv : {dir + "/out.csv", std::string("-")}) {
    std::vector<std::string> more{"--csv",        csv,         "--svg",
                                  dir + "/p.svg", "--summary", dir + "/s.csv"};
    // With every product asked for, a rise is followed and not refused, so these cases need the
    // bainite alone to fail at all.
    if (GetParam().bainite_alone) {
      more.insert(more.end(), {"--phases", "bainite"});
    }
    const Outcome outcome = RunFerrokin(Path(dir + "/h.csv", more));
    EXPECT_EQ(outcome.err, "ferrokin path: " + dir + "/h.csv:" + GetParam().error + "\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // The plot and the summary were asked for too. Neither name may appear, nor that of a
    // temporary file.
    EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"h.csv", "out.csv"}));
    EXPECT_EQ(folder.read("out.csv"), "left as it was");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Path, BadHistories,
    ::testing::Values(
        BadHistory{"empty", "", "1: no header row (the file holds no record)"},
        BadHistory{"time_not_first", "temperature_C,time_s\n850,0\n800,10\n",
                   "1: column 'temperature_C': the first column must be time_s (then one "
                   "temperature column in C per history)"},
        BadHistory{"no_temperature", "time_s\n0\n10\n",
                   "1: no temperature column after time_s (one in C per history)"},
        BadHistory{"no_name", "time_s,a,,b\n0,850,850,850\n",
                   "1: column 3 has no name (every history is known by its column's name)"},
        BadHistory{"twice", "time_s,a,a\n0,850,850\n", "1: column 'a': named twice"},
        BadHistory{"no_rows", "time_s,a\n",
                   "1: no rows after the header; a history needs 2 or more"},
        BadHistory{"one_row", "time_s,a\n0,850\n", "2: only one row; a history needs 2 or more"},
        BadHistory{"text", "time_s,a,b\n0,850,850\n10,8O0,700\n",
                   "3: column 'a': '8O0' is not a number"},
        BadHistory{"empty_value", "time_s,a,b\n0,850,850\n10,800,\n", "3: column 'b': no value"},
        BadHistory{"not_a_number", "time_s,a,b\n0,850,850\n10,800,nan\n",
                   "3: column 'b': 'nan' is not finite"},
        BadHistory{"infinite_time", "time_s,a\n0,850\ninf,800\n",
                   "3: column 'time_s': 'inf' is not finite"},
        BadHistory{"overflow", "time_s,a\n0,850\n10,-1e400\n",
                   "3: column 'a': '-1e400' is not finite"},
        BadHistory{"time_back", "time_s,a\n0,850\n10,800\n9.5,700\n",
                   "4: column 'time_s': the time 9.5 s goes back before 10 s"},
        BadHistory{"too_hot", "time_s,a,b\n0,850,1500\n10,800,1500.5\n",
                   "3: column 'b': the temperature 1500.5 C lies outside -200 to 1500 C"},
        BadHistory{"too_cold", "time_s,a\n0,850\n10,-200.01\n",
                   "3: column 'a': the temperature -200.01 C lies outside -200 to 1500 C"},
        BadHistory{"rise", "time_s,a,b\n0,850,850\n10,700,700\n20,701.5,690\n",
                   "4: column 'a': the temperature rises to 701.5 C, more than 1 K above the "
                   "lowest so far, 700 C (the model is one of cooling)",
                   true},
        // The first fault in reading order, whichever finds it.
        BadHistory{"rise_before_text_in_a_line", "time_s,a,b\n0,850,850\n10,700,700\n20,702,abc\n",
                   "4: column 'a': the temperature rises to 702 C, more than 1 K above the lowest "
                   "so far, 700 C (the model is one of cooling)",
                   true},
        BadHistory{"rise_a_line_before_text", "time_s,a,b\n0,850,850\n10,800,852\n20,x,700\n",
                   "3: column 'b': the temperature rises to 852 C, more than 1 K above the lowest "
                   "so far, 850 C (the model is one of cooling)",
                   true},
        BadHistory{"fields", "time_s,a,b\n0,850,850\n10,700\n",
                   "3: 2 fields where the header names 3"},
        BadHistory{"open_quote", "time_s,a\n0,850\n10,\"700\n20,600\n",
                   "3: a quoted field is not closed"},
        BadHistory{"long_one_history", RisingAtTheEnd(1, 40000),
                   "40002: column 'node 1': the temperature rises to 900 C, more than 1 K above "
                   "the lowest so far, 20 C (the model is one of cooling)",
                   true},
        BadHistory{"long_many_histories", RisingAtTheEnd(30, 3000),
                   "3002: column 'node 1': the temperature rises to 900 C, more than 1 K above "
                   "the lowest so far, 20 C (the model is one of cooling)",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Path, TheThreadCountChangesNoByteAndEachHistoryIsWhatItIsAlone) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  folder.lay("h.csv", Histories(12, 120));
  std::string expected_err;
  std::vector<std::string> expected;
  // The run with one thread comes first and sets what the others must match, byte for byte, in all
  // three files and in the messages.
  for (const char* threads : {"1", "3", "0"}) {
    const Outcome outcome =
        RunFerrokin(Path(dir + "/h.csv", {"--threads", threads, "--csv", dir + "/out.csv", "--svg",
                                          dir + "/out.svg", "--summary", dir + "/s.csv"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> files{folder.read("out.csv"), folder.read("out.svg"),
                                         folder.read("s.csv")};
    // Only the first pass finds this empty; it stores its files and is then compared with itself.
    if (expected.empty()) {
      expected = files;
      expected_err = outcome.err;
    }
    EXPECT_EQ(files, expected) << threads;
    EXPECT_EQ(outcome.err, expected_err) << threads;
  }
  // The long table takes one history after the other, each as the library
  // follows it alone: the first and the last column in files of their own.
  const auto records = Records(expected[0]);
  // One header, then 12 blocks of 120 rows: 1441 records.
  ASSERT_EQ(records.size(), 1 + 12 * 120u);
  for (const std::size_t h : {0, 11}) {
    std::string alone = "time_s,node " + std::to_string(h + 1) + "\n";
    // The column is cut from the same generated text, digits unchanged, so the history alone gets
    // exactly the numbers it had among the twelve. Field 0 is the time, so history h is field 1 +
    // h.
    for (const auto& row : Records(Histories(12, 120))) {
      if (row[0] != "time_s") {
        alone += row[0] + "," + row[1 + h] + "\n";
      }
    }
    folder.lay("alone.csv", alone);
    ASSERT_EQ(RunFerrokin(Path(dir + "/alone.csv", {"--csv", dir + "/alone-out.csv"})).status, 0);
    const std::string text = folder.read("alone-out.csv");
    // The header is cut off, since the rows picked from the long table come without one.
    const std::string rows = text.substr(text.find('\n') + 1);
    std::string from_all;
    for (std::size_t r = 0; r < 120; ++r) {
      std::string line;
      // Skips the header and the blocks of the histories before: for h = 11 the first record is 1
      // + 11 * 120 = 1321.
      for (const std::string& field : records[1 + h * 120 + r]) {
        line += (line.empty() ? "" : ",") + field;
      }
      // Records took the line ends off, so they are put back before the text is compared with the
      // file's raw rows.
      from_all += line + "\r\n";
    }
    EXPECT_EQ(rows, from_all) << h;
  }
  // Only the first line is compared in full. It states the steel and the settings, and holds the
  // program's version, so it changes with a release.
  EXPECT_EQ(expected_err.substr(0, expected_err.find('\n')),
            "ferrokin path: 0.4 C, 2 Mn (wt%), grain size 50 \u00b5m; steps of at most 2 K, "
            "converged searches; every product, Ae3 andrews_extended; ferrokin 5.0");
  EXPECT_EQ(std::count(expected_err.begin(), expected_err.end(), '\n'), 2);  // the compact form
}

TEST(Path, TheTableAndTheSummaryAreTheLibrarysAndStandardOutputTakesTheTable) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  folder.lay("h.csv",
             "time_s,surface,core\n0,850,850\n20,500,700\n60,300,400\n100,100,250\n"
             "200,20,100\n");
  for (const Phases phases : {Phases::all, Phases::bainite}) {
    SCOPED_TRACE(std::string(phases_name(phases)));
    const Outcome outcome =
        RunFerrokin(Path(dir + "/h.csv", {"--csv", "-", "--summary", dir + "/s.csv", "--phases",
                                          std::string(phases_name(phases))}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    // The numbers of h.csv again, turned by column: celsius[0] is "surface" and celsius[1] is
    // "core". The file and these lists must be changed together.
    const std::vector<double> times{0, 20, 60, 100, 200};
    const std::vector<std::vector<double>> celsius{{850, 500, 300, 100, 20},
                                                   {850, 700, 400, 250, 100}};
    HistoryOptions options;
    options.phases = phases;
    Table table;
    table.columns = history_columns(phases);
    std::vector<HistoryOutcome> outcomes;
    for (std::size_t h = 0; h < 2; ++h) {
      // Each history is followed twice, once with the options and once with them halved. The
      // summary is built from both, so the expected one needs the same pair.
      ThermalHistory history(k04C2Mn, options);
      ThermalHistory finer(k04C2Mn, halved(options));
      // The 5 matches the number of rows in the file. The steps and the hardness are filled in
      // after the loop, once the last row has been added.
      HistoryOutcome o{h == 0 ? "surface" : "core", 5, 0, {}, {}, {}};
      for (std::size_t r = 0; r < times.size(); ++r) {
        o.last = history.add(times[r], celsius[h][r]);
        o.last_halved = finer.add(times[r], celsius[h][r]);
        // Rows are gathered history by history, the order in which the program writes its long
        // table.
        table.rows.push_back(history_cells(o.name, o.last, phases));
      }
      o.steps = history.step_count();
      o.hardness = history.hardness();
      outcomes.push_back(o);
    }
    std::ostringstream csv;
    write_csv(csv, table);
    // The table must equal the library's byte for byte, and standard output must hold nothing but
    // the table.
    EXPECT_EQ(outcome.out, csv.str());
    std::ostringstream summary;
    write_csv(summary, history_summary_table(k04C2Mn, options, outcomes));
    EXPECT_EQ(folder.read("s.csv"), summary.str());
    EXPECT_EQ(outcomes[1].last.status, HistoryStatus::martensite);
    // Shows that halving does make a difference here. If both results were equal, a summary that
    // mixed them up would pass unnoticed.
    EXPECT_NE(outcomes[1].last_halved.bainite_fraction, outcomes[1].last.bainite_fraction);

    std::string lines;
    for (const std::string& line : history_summary_lines(k04C2Mn, options, outcomes)) {
      lines += "ferrokin path: " + line + "\n";
    }
    EXPECT_EQ(outcome.err, lines);
    // The newline in front requires that the line of "core" is not the first one. What follows the
    // name depends on the phases: ferrite first when every product is followed, otherwise bainite.
    EXPECT_NE(lines.find(phases == Phases::all ? "\nferrokin path: core: F "
                                               : "\nferrokin path: core: B 0."),
              std::string::npos)
        << lines;
  }
}

// The long table's and the summary's fields by column name.
struct Named {
  // Runs parallel to `fields`: the name at an index belongs to the field at the same index.
  std::vector<std::string> header;
  std::vector<std::string> fields;
  // A missing column is recorded as a failure, and the 0.0 only lets the test go on. An empty
  // field also reads as 0, so text() is the one to ask whether a value is there. at() throws where
  // a record is shorter than its header.
  double number(const std::string& column) const {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == column) {
        return std::strtod(fields.at(i).c_str(), nullptr);
      }
    }
    ADD_FAILURE() << "no column " << column;
    return 0.0;
  }
  // An empty result alone may be a field that is truly empty; an unknown column is told apart by
  // the failure recorded with it.
  std::string text(const std::string& column) const {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == column) {
        return fields.at(i);
      }
    }
    ADD_FAILURE() << "no column " << column;
    return {};
  }
};

TEST(Path, EveryProductOfASlowCoolingAndOfAQuenchWithTheirHardness) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  // Both files fall from 900 to 20 C, one in 100,000 s and the other in 1 s. Each has just two
  // rows, so what happens in between comes from the steps the program puts there itself.
  folder.lay("slow.csv", "time_s,slow\n0,900\n100000,20\n");
  folder.lay("quench.csv", "time_s,quench\n0,900\n1,20\n");
  struct Case {
    std::vector<std::string> steel;
    std::string file;
  };
  std::vector<Named> ends;
  for (const Case& c : {Case{{"--C", "0.2", "--Mn", "0.8", "--grain-size", "50"}, "slow.csv"},
                        Case{{"--C", "0.4", "--Mn", "2", "--grain-size", "50"}, "quench.csv"}}) {
    // No --csv is given, so the table goes to standard output and is read from there. The summary
    // file is written anew by each case and has to be read before the next one.
    std::vector<std::string> args{"path", dir + "/" + c.file, "--summary", dir + "/s.csv"};
    args.insert(args.end(), c.steel.begin(), c.steel.end());
    const Outcome outcome = RunFerrokin(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Every row's products, retained austenite included, sum to 1.
    const std::vector<std::vector<std::string>> rows = Records(outcome.out);
    ASSERT_GE(rows.size(), 3u);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      const Named row{rows.front(), rows[r]};
      const double sum = row.number("ferrite_fraction") + row.number("pearlite_fraction") +
                         row.number("bainite_fraction") + row.number("martensite_fraction") +
                         row.number("retained_austenite");
      // The five fractions are added as read from the table, so a small tolerance takes up the
      // rounding of the sum.
      EXPECT_NEAR(sum, 1.0, 1e-9) << c.file << " row " << r;
    }
    const std::vector<std::vector<std::string>> summary = Records(folder.read("s.csv"));
    ASSERT_EQ(summary.size(), 2u);
    // The order of the cases fixes the places: the slow cooling is ends[0] and the quench ends[1].
    ends.push_back({summary[0], summary[1]});
    EXPECT_EQ(ends.back().text("hardness_status"), "computed");
    EXPECT_NE(outcome.err.find(" HV"), std::string::npos) << outcome.err;
  }
  // Taken after the loop, because adding to the vector could move its elements and leave a
  // reference pointing nowhere.
  const Named& slow = ends[0];
  const Named& quench = ends[1];
  EXPECT_GE(slow.number("ferrite_fraction") + slow.number("pearlite_fraction"), 0.9);
  EXPECT_GE(quench.number("martensite_fraction"), 0.9);
  EXPECT_EQ(quench.text("status"), "martensite");
  // The two steels differ as well as the two rates, so this margin is a check of the whole result
  // and not of the cooling rate alone.
  EXPECT_GT(quench.number("HV"), slow.number("HV") + 300.0);
  EXPECT_GT(quench.number("HRC"), 50.0);
  EXPECT_EQ(slow.text("HRC"), "");  // below 20 HRC
  EXPECT_EQ(slow.text("hardness_flags"), "hrc_below_scale");
  EXPECT_EQ(slow.text("ae3_form"), "andrews_extended");
  // Vr is the cooling rate at 700 C: 880 K in 10^5 s, in C per hour.
  EXPECT_NEAR(slow.number("Vr_C_per_h"), 880.0 / 1e5 * 3600.0, 1e-9);
}

TEST(Path, TheModelsAe3LeavesTheAlloySteelNoFerriteAndSaysSo) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  folder.lay("slow.csv", "time_s,slow\n0,900\n100000,20\n");
  const Outcome outcome = RunFerrokin(
      Path(dir + "/slow.csv", {"--ae3", "paraequilibrium", "--summary", dir + "/s.csv"}));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::vector<std::string>> summary = Records(folder.read("s.csv"));
  ASSERT_EQ(summary.size(), 2u);
  const Named end{summary[0], summary[1]};
  // Exactly zero and not merely small: ferrite never starts in this run.
  EXPECT_EQ(end.number("ferrite_fraction"), 0.0);
  // The field may hold more than one flag, so the text is searched for and not compared whole.
  EXPECT_NE(end.text("flags").find("no_ferrite_ae3_not_above_ae1"), std::string::npos);
  // The reason behind the flag: with this form the steel's Ae3 comes out below its Ae1.
  EXPECT_LT(end.number("Ae3_C"), end.number("Ae1_C"));
  EXPECT_EQ(end.text("ae3_form"), "paraequilibrium");
}

TEST(Path, ThePlotDrawsASampleOfManyHistoriesAndOfLongOnes) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  // Names a document must escape, and one that is not UTF-8.
  folder.lay("many.csv", Histories(12, 40));
  // Histories(1, 0) is the header alone, so its length is where the rows begin. The header is thus
  // exchanged for one with the awkward name, and the 20000 rows stay as they are.
  folder.lay("long.csv", "time_s,a<&>\xff\n" + Histories(1, 20000).substr(Histories(1, 0).size()));
  ASSERT_EQ(
      RunFerrokin(Path(dir + "/many.csv", {"--csv", dir + "/m.csv", "--svg", dir + "/many.svg"}))
          .status,
      0);
  ASSERT_EQ(
      RunFerrokin(Path(dir + "/long.csv", {"--csv", dir + "/l.csv", "--svg", dir + "/long.svg"}))
          .status,
      0);

  const testing::XmlDocument many = testing::parse_xml(folder.read("many.svg"));
  ASSERT_TRUE(many.well_formed) << many.error;
  // Twelve histories go in and only the limit comes out. The note checked below gives that limit
  // as 8.
  EXPECT_EQ(many.all("path", "temperature").size(), kMostHistoriesDrawn);
  EXPECT_EQ(many.all("path", "ferrite-pearlite").size(), kMostHistoriesDrawn);
  const std::vector<std::string> legend = many.texts("legend-text");
  // Parsing has turned the escapes back into characters. The sample holds both ends: the first
  // entry is node 1 and the last one drawn is node 12, not node 8.
  EXPECT_EQ(legend.front().rfind("node 1: F ", 0), 0u) << legend.front();
  EXPECT_EQ(legend[kMostHistoriesDrawn - 1].rfind("node 12: F ", 0), 0u);
  const std::vector<std::string> notes = many.texts("note");
  EXPECT_EQ(notes.front().rfind("8 of 12 histories are drawn", 0), 0u) << notes.front();

  const testing::XmlDocument long_one = testing::parse_xml(folder.read("long.svg"));
  ASSERT_TRUE(long_one.well_formed) << long_one.error;
  const auto curve = long_one.all("path", "temperature");
  ASSERT_EQ(curve.size(), 1u);
  const std::string d = curve.front()->attribute("d");
  // Each L in the path data draws one line to a further point. With 4001 points at most, the first
  // reached by a move, there can be no more than 4000 for the 20000 rows.
  EXPECT_LE(std::count(d.begin(), d.end(), 'L'), 4000);
  // The byte that is not UTF-8 comes out as the replacement character U+FFFD, and the characters
  // special to XML survive the trip through the document.
  EXPECT_EQ(long_one.texts("legend-text").front().rfind("a<&>\uFFFD: F ", 0), 0u);
  EXPECT_EQ(long_one.texts("note").front().rfind("Long histories are drawn through a sample", 0),
            0u);
}

TEST(HistorySampler, KeepsEvenlySpreadRowsAndTheLast) {
  // The counts lie well below the capacity of 2000, right at it, on both sides of twice that size,
  // and far above it, where rows have to be thinned out.
  for (const std::int64_t rows : {1, 3, 2000, 3999, 4000, 100001}) {
    HistorySampler sampler(2000);
    for (std::int64_t r = 0; r < rows; ++r) {
      HistoryRow row;
      // The time is the row's own number, so each point that comes back tells which row it was.
      row.time = static_cast<double>(r);
      sampler.add(row);
    }
    const std::vector<HistoryRow> points = sampler.points();
    // Up to twice the capacity, plus the last row where it does not fall on the stride.
    EXPECT_LE(points.size(), 4001u) << rows;
    EXPECT_GE(points.size(), std::min<std::size_t>(rows, 2000)) << rows;
    EXPECT_EQ(points.front().time, 0.0);
    EXPECT_EQ(points.back().time, static_cast<double>(rows - 1));
    // The distance between the first two points must hold for all but the last. The loop stops
    // before the final gap, which may be shorter, and with one or two points it does not run at
    // all.
    const double stride = points.size() > 2 ? points[1].time - points[0].time : 1.0;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
      EXPECT_EQ(points[i].time - points[i - 1].time, stride) << rows;
    }
  }
  // With no more histories than the limit, each one is drawn.
  EXPECT_EQ(drawn_histories(3), (std::vector<std::size_t>{0, 1, 2}));
  // Eight places spread from 0 to 999: i * 999 / 7 rounded down, so i = 1 gives 142.7 and thus
  // 142, i = 4 gives 570, and i = 7 gives exactly the last history.
  EXPECT_EQ(drawn_histories(1000),
            (std::vector<std::size_t>{0, 142, 285, 428, 570, 713, 856, 999}));
}

}  // namespace
}  // namespace ferrokin::cli
