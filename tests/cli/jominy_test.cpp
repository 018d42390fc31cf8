// ferrokin jominy and ferrokin quench: the curve, the band and the section as
// the library computes them, the histories as `ferrokin path` reads them, and
// every bad option named on one line with nothing written.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/hardenability_table.hpp>

#include "cli/ferrokin_run.hpp"
#include "support/run_folder.hpp"

namespace ferrokin::cli {
namespace {

using testing::RunFolder;

// Checks the jominy and quench commands by running them in process and comparing their text with
// what the library gives for the same request. A test builds the command line from a shared steel,
// then fills a library request with the same values in SI units and writes its table through the
// same CSV writer, so the two texts must agree byte for byte. One test goes further and feeds the
// written histories to a second command, comparing numbers within tolerances. Faulty command lines
// run as a parameterised suite that expects status 2, one error line and an empty folder.
const std::vector<std::string> k42CrMo4{"--C",  "0.42", "--Si", "0.25", "--Mn",         "0.75",
                                        "--Cr", "1.05", "--Mo", "0.22", "--grain-size", "28.3"};
// Must hold the same numbers as the options above, or every comparison with the library fails. The
// order differs from the options: C, Si, Mn, Ni, Mo, Cr and a seventh left at 0, so molybdenum's
// 0.22 stands before chromium's 1.05. The grain size follows outside the inner braces.
const Steel k42CrMo4Steel{{0.42, 0.25, 0.75, 0.0, 0.22, 1.05, 0.0}, 28.3};

// Puts the command's name first, then the full steel, then the options of the one test, so a case
// needs to spell out only what it is about.
std::vector<std::string> Command(const std::string& name, std::vector<std::string> more) {
  std::vector<std::string> args{name};
  args.insert(args.end(), k42CrMo4.begin(), k42CrMo4.end());
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string Csv(const Table& table) {
  std::ostringstream out;
  write_csv(out, table);
  return out.str();
}

// The must-show: hardness falling with distance, 55-60 HRC at 1.5 mm, a CSV
// with the distance in mm and HRC, exactly the library's table.
TEST(Jominy, TheCurveOf42CrMo4FallsFromItsQuenchedEnd) {
  const Outcome outcome = RunFerrokin(Command("jominy", {}));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // Only the steel is set, so the equality below also holds the command's defaults for distances
  // and test conditions to the library's own.
  EndQuenchRequest request;
  request.steel = k42CrMo4Steel;
  const EndQuenchCurve curve = end_quench_curve(request);
  EXPECT_EQ(outcome.out, Csv(end_quench_table(curve)));
  // The header is spelled out because the comparison above takes both sides from the library: a
  // renamed column would change both and pass there. Rows end in \r\n, hence the cut at \r.
  EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\r')),
            "distance_mm,distance_sixteenths,HRC,HV,ferrite,pearlite,bainite,martensite,"
            "retained_austenite,Vr_C_per_h,t8_5_s,rate_700_C_per_s,hardness_status,"
            "hardness_flags,product_flags");
  const double at_end = curve.points.front().hardness.hrc;
  EXPECT_GE(at_end, 55.0);
  EXPECT_LE(at_end, 60.0);
  EXPECT_LT(curve.points.back().hardness.hv, curve.points.front().hardness.hv - 100.0);
  // The summary goes to standard error, which keeps standard output a plain CSV that can be piped.
  EXPECT_EQ(outcome.err, "ferrokin jominy: " + end_quench_summary(curve) + "\n");
}

TEST(Jominy, WritesThePlotAndTheHistoriesBesideTheTable) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  const Outcome outcome =
      RunFerrokin(Command("jominy", {"--distances-mm", "1.5,25", "--csv", dir + "/j.csv", "--svg",
                                     dir + "/j.svg", "--histories", dir + "/h.csv"}));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // With --csv naming a file, the table must not appear on standard output as well.
  EXPECT_EQ(outcome.out, "");
  const std::string svg = folder.read("j.svg");
  EXPECT_NE(svg.find("End-quench curve"), std::string::npos);
  // The closing tag and its newline are 7 characters; finding them last shows the plot was written
  // to its end.
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  const std::string histories = folder.read("h.csv");
  EXPECT_EQ(histories.substr(0, histories.find('\r')), "time_s,J_1.5_mm,J_25_mm");
  // The first row after the header is 11 characters with its \r\n. Both distances start at 850 at
  // time 0, the austenitising temperature used when --austenitise-C is not given.
  EXPECT_EQ(histories.substr(histories.find('\n') + 1, 11), "0,850,850\r\n");
}

// The lines of a CSV text split at its commas (the summary quotes nothing).
std::vector<std::vector<std::string>> Fields(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline takes away only the \n, so the \r of a CSV line end would otherwise stick to the
    // last field and spoil a match of its column name.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) {
      fields.push_back(cell);
    }
    lines.push_back(fields);
  }
  return lines;
}

// The histories of a curve, whose temperatures rise by several K as the
// products release their heat, read back by `ferrokin path` with every
// product: the same steel gives each distance the curve's own products and
// hardness. The last row the curve takes, a step of no time to the water's
// temperature, is appended; path steps each row as the history is written
// (by 4 K, the coupling's step) where the curve's points wait for 4 K of
// change first, so the two agree to the stepping, not to the bit: within
// 0.006 of each fraction and 0.6 HV at every distance but 35 mm, where the
// bainite runs into the Ms of its austenite while the history rises and
// falls by a few K, and the curve's coarser steps stop it 0.012 later (path
// with steps of 1 K or 4 K agrees with itself there within 0.002): 0.015 and
// 2.5 HV there.
TEST(Jominy, ItsHistoriesReadByPathGiveItsOwnProductsAndHardness) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  // Shared by both commands below, since the products can agree only if the histories are read for
  // the very steel that made them.
  const std::vector<std::string> lean{"--C",  "0.17", "--Si",         "0.15", "--Mn",
                                      "1.0",  "--Ni", "0.1",          "--Cr", "1.0",
                                      "--Mo", "0.05", "--grain-size", "28.3"};
  std::vector<std::string> jominy{"jominy",       "--austenitise-C", "870",         "--csv",
                                  dir + "/j.csv", "--histories",     dir + "/h.csv"};
  jominy.insert(jominy.end(), lean.begin(), lean.end());
  const Outcome quenched = RunFerrokin(jominy);
  ASSERT_EQ(quenched.status, 0) << quenched.err;
  // Makes sure this steel does show the temperature rise; without it the test would pass on
  // histories that only fall and prove less.
  EXPECT_NE(quenched.err.find("rise by up to"), std::string::npos) << quenched.err;

  EndQuenchRequest request;
  request.steel = {{0.17, 0.15, 1.0, 0.1, 0.05, 1.0, 0.0}, 28.3};
  request.test.austenitise_C = 870.0;
  const EndQuenchCurve curve = end_quench_curve(request);
  std::string histories = folder.read("h.csv");
  // Finds the start of the last row. The search begins at size - 2 to step over the final \n. For
  // "t,a\r\n0,870\r\n", of size 12, it starts at 10, finds the \n at 4 and gives 5, where "0,870"
  // begins.
  const std::size_t last = histories.rfind('\n', histories.size() - 2) + 1;
  // Takes the last row's time up to its first comma and reuses it, so the added row lasts no time.
  // With a last time of 600 and two distances the new row reads "600,20,20".
  std::string end = histories.substr(last, histories.find(',', last) - last);
  for (std::size_t p = 0; p < curve.points.size(); ++p) {
    end += ",20";
  }
  folder.lay("h.csv", histories + end + "\r\n");

  std::vector<std::string> path{"path",  dir + "/h.csv", "--max-step-K", "4",
                                "--csv", dir + "/p.csv", "--summary",    dir + "/s.csv"};
  path.insert(path.end(), lean.begin(), lean.end());
  const Outcome read = RunFerrokin(path);
  ASSERT_EQ(read.status, 0) << read.err;
  const auto lines = Fields(folder.read("s.csv"));
  // One summary row for each distance, plus the header; the loop below relies on this when it
  // reads row p + 1 for point p.
  ASSERT_EQ(lines.size(), curve.points.size() + 1);
  // Looks columns up by header name, so the test does not depend on their order in the summary.
  const auto column = [&](const std::string& name) {
    for (std::size_t k = 0; k < lines[0].size(); ++k) {
      if (lines[0][k] == name) {
        return k;
      }
    }
    // A missing name is recorded as a failure and column 0 returned, as the lambda must return
    // something. That column holds the history's name, so reading it as a number then throws and
    // ends the test.
    ADD_FAILURE() << "no column " << name;
    return std::size_t{0};
  };
  std::size_t rose = 0;
  for (std::size_t p = 0; p < curve.points.size(); ++p) {
    const std::vector<std::string>& row = lines[p + 1];
    const QuenchedPoint& point = curve.points[p];
    const auto at = [&](const std::string& name) { return std::stod(row[column(name)]); };
    const bool edge = row[0] == "J_35_mm";
    const double within = edge ? 0.015 : 0.006;
    EXPECT_NEAR(at("ferrite_fraction"), point.products.ferrite, within) << row[0];
    EXPECT_NEAR(at("pearlite_fraction"), point.products.pearlite, within) << row[0];
    EXPECT_NEAR(at("bainite_fraction"), point.products.bainite, within) << row[0];
    EXPECT_NEAR(at("martensite_fraction"), point.products.martensite, within) << row[0];
    EXPECT_NEAR(at("retained_austenite"), point.products.retained_austenite, within) << row[0];
    EXPECT_NEAR(at("HV"), point.hardness.hv, edge ? 2.5 : 0.6) << row[0];
    // Searched for within the cell rather than compared whole, so the flag counts even when it
    // stands beside others.
    rose += row[column("flags")].find("temperature_rose") != std::string::npos ? 1 : 0;
  }
  // At least one history must carry the flag, which shows that path noticed the rise in the file
  // and not only the curve's own summary.
  EXPECT_GT(rose, 0u);
}

TEST(Jominy, TheRangeGivesTheBandOfItsCornersAndItsSample) {
  const Outcome outcome = RunFerrokin({"jominy", "--range", "--C", "0.38,0.45", "--Mn", "0.6,0.9",
                                       "--Cr", "0.9,1.2", "--Mo", "0.15", "--grain-size", "28.3",
                                       "--samples", "2", "--distances-mm", "1.5,20"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EndQuenchBandRequest request;
  // The lowest and the highest composition, element by element. Molybdenum was given as the single
  // value 0.15, so it is the same at both ends, and elements not named on the command line are 0
  // in both.
  request.range = {{0.38, 0.0, 0.6, 0.0, 0.15, 0.9, 0.0}, {0.45, 0.0, 0.9, 0.0, 0.15, 1.2, 0.0}};
  request.grain_size = 28.3;
  // The two samples are drawn separately by the command and by this call, so the equality below
  // also requires the sampling to repeat itself for equal requests.
  request.samples = 2;
  request.distances_m = {0.0015, 0.020};
  const EndQuenchBand band = end_quench_band(request);
  EXPECT_EQ(outcome.out, Csv(end_quench_band_table(band)));
  EXPECT_EQ(outcome.err, "ferrokin jominy --range: " + end_quench_band_summary(band) + "\n");
}

TEST(Quench, ASectionCellByCellFromTheCentre) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  const Outcome outcome =
      RunFerrokin(Command("quench", {"--thickness-mm", "40", "--h", "800", "--cells", "8",
                                     "--histories", dir + "/h.csv"}));
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  SectionRequest request;
  request.steel = k42CrMo4Steel;
  // --thickness-mm is what selects a plate; the request has to name the shape itself, and the 40
  // mm become 0.040 m.
  request.shape = SectionShape::plate;
  request.quench.size_m = 0.040;
  request.quench.medium.heat_transfer_W_per_m2K = 800.0;
  // The command line gives no --medium-C, so this also fixes the command's default at 20 C.
  request.quench.medium.medium_C = 20.0;
  request.cells = 8;
  const QuenchedSection section = quench_section(request);
  EXPECT_EQ(outcome.out, Csv(quenched_section_table(section)));
  std::ostringstream histories;
  write_histories_csv(histories, section_history_names(section), section.histories);
  EXPECT_EQ(folder.read("h.csv"), histories.str());
  EXPECT_EQ(outcome.out.substr(0, 14), "x_mm,depth_mm,");
  // The surface cools faster: at least as hard as the centre.
  EXPECT_GE(section.points.back().hardness.hv, section.points.front().hardness.hv);
}

// A faulty command line and the whole of standard error it must give, final newline included. Both
// may hold {dir}, which stands for a folder that exists only once the test runs.
struct BadQuench {
  std::vector<std::string> args;
  std::string error;
};

// GoogleTest finds this by argument-dependent lookup and prints the command line for a case
// instead of the raw bytes of the struct.
void PrintTo(const BadQuench& bad, std::ostream* out) {
  for (const std::string& a : bad.args) {
    *out << a << ' ';
  }
}

class BadQuenchCommandLines : public ::testing::TestWithParam<BadQuench> {};

TEST_P(BadQuenchCommandLines, OneLineNamingTheFaultAndNoFile) {
  RunFolder folder;
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) {
    args.push_back(Replace(a, "{dir}", folder.path().string()));
  }
  const Outcome outcome = RunFerrokin(args);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, Replace(GetParam().error, "{dir}", folder.path().string()));
  // Several cases name output files that are valid in themselves, so an empty folder shows the
  // options were checked before anything was opened for writing.
  EXPECT_TRUE(FolderListing(folder).empty());
}

// Cases built with Command bring a complete steel, so the fault lies in the options added; those
// with --range mostly write out their own composition to give pairs. Limits are probed from
// outside, such as 3.6 against a maximum of 3.5 wt%. A distance of 0 mm is refused although the
// message gives the bar as 0 to 100 mm, so the lower end is not included.
INSTANTIATE_TEST_SUITE_P(
    Commands, BadQuenchCommandLines,
    ::testing::Values(
        BadQuench{Command("jominy", {"--samples", "3"}),
                  "ferrokin jominy: --samples: only with --range\n"},
        BadQuench{Command("jominy", {"--range", "--histories", "{dir}/h.csv"}),
                  "ferrokin jominy: --histories: the histories of a single curve only, not "
                  "with --range\n"},
        BadQuench{{"jominy", "--range", "--C", "0.5,0.4", "--grain-size", "28"},
                  "ferrokin jominy: --C: the minimum 0.5 wt% does not lie below the maximum "
                  "0.4 wt%\n"},
        BadQuench{{"jominy", "--range", "--C", "0.1,0.2,0.3", "--grain-size", "28"},
                  "ferrokin jominy: --C: '0.1,0.2,0.3' is not MIN,MAX\n"},
        BadQuench{{"jominy", "--range", "--C", "0.4", "--Cr", "0.9,3.6", "--grain-size", "28"},
                  "ferrokin jominy: --Cr: 3.6 wt% lies outside 0 to 3.5 wt%\n"},
        BadQuench{{"jominy", "--range", "--C", "0.4", "--grain-size", "28", "--samples", "2.5"},
                  "ferrokin jominy: --samples: '2.5' is not a whole number from 0 to 10000\n"},
        BadQuench{Command("jominy", {"--distances-mm", "0"}),
                  "ferrokin jominy: --distances-mm: 0 mm lies outside the bar, 0 to 100 mm\n"},
        BadQuench{Command("jominy", {"--distances-mm", "5,5"}),
                  "ferrokin jominy: --distances-mm: 5 is listed twice\n"},
        BadQuench{Command("jominy", {"--austenitise-C", "650"}),
                  "ferrokin jominy: --austenitise-C: 650 C lies outside 700 to 1300 C\n"},
        BadQuench{Command("jominy", {"--svg", "-"}),
                  "ferrokin jominy: --svg: standard output already takes the CSV (give --csv "
                  "FILE)\n"},
        BadQuench{Command("jominy", {"--csv", "{dir}/a.csv", "--histories", "{dir}/a.csv"}),
                  "ferrokin jominy: --histories: '{dir}/a.csv' is also the --csv file\n"},
        BadQuench{Command("quench", {"--h", "1000"}),
                  "ferrokin quench: --diameter-mm or --thickness-mm: the size of the section "
                  "is needed\n"},
        BadQuench{Command("quench", {"--diameter-mm", "20", "--thickness-mm", "10", "--h", "9"}),
                  "ferrokin quench: --thickness-mm: give either --diameter-mm or "
                  "--thickness-mm, not both\n"},
        BadQuench{Command("quench", {"--diameter-mm", "20"}),
                  "ferrokin quench: --h: the heat-transfer coefficient of the medium is "
                  "needed\n"},
        BadQuench{Command("quench", {"--diameter-mm", "20", "--h", "1"}),
                  "ferrokin quench: --h: 1 W/(m2 K) lies outside 5 to 100000 W/(m2 K)\n"},
        BadQuench{Command("quench", {"--diameter-mm", "600", "--h", "100"}),
                  "ferrokin quench: --diameter-mm: 600 mm lies outside 1 to 500 mm\n"},
        BadQuench{Command("quench", {"--diameter-mm", "20", "--h", "100", "--cells", "2.5"}),
                  "ferrokin quench: --cells: '2.5' is not a whole number from 4 to 400\n"},
        BadQuench{Command("quench", {"--diameter-mm", "20", "--h", "100", "--medium-C", "90"}),
                  "ferrokin quench: --medium-C: 90 C lies outside -20 to 80 C\n"}));

}  // namespace
}  // namespace ferrokin::cli
