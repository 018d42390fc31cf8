// Batch files: good rows computed in input order whatever the thread count,
// bad rows named by their line and skipped, whole files refused when their
// header is not one.
#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/text.hpp>

#include "files/batch_file.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "diagrams/csv_cells.hpp"
#include "diagrams/ttt_rows.hpp"

namespace ferrokin {
namespace {

using testing::same_bits;

using testing::csv_cells;

const std::string kHeader = "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\n";

// The bainite's columns alone, as before the other products were modelled.
const BatchOptions kBainiteAlone{Phases::bainite};

// The same options go to the computation and to the writer, so that the columns written match what
// was computed. The thread count is the one thing left to the caller, which lets tests compare
// whole outputs as strings.
std::string BatchCsv(const BatchInput& input, std::int32_t threads) {
  std::ostringstream out;
  write_batch_csv(out, input, batch(input.steels, threads, kBainiteAlone), kBainiteAlone);
  return out.str();
}

// Twelve records go in: seven become faults, four become steels, and the blank one lands in
// neither list. Both lists keep the order of the file.
TEST(ReadBatch, BadRowsAreNamedByLineAndTheGoodOnesKept) {
  const std::string file = kHeader +
                           "plain,0.4,0,2,0,0,0,0,50\n"             // line 2
                           "short,0.4,0,2,0,0,0,50\n"               // 3
                           "word,0.4,0,two,0,0,0,0,50\n"            // 4
                           "rich,0.4,0,4,0,0,0,0,50\n"              // 5
                           ",0.4,0,2,0,0,0,0,50\n"                  // 6
                           "\n"                                     // 7: skipped
                           "\"two\nlines\",0.3,0,1,0,0,0,0,20\r\n"  // 8 and 9
                           "nocarbon,0,0,2,0,0,0,0,50\n"            // 10
                           "flat,0.4,0,2,0,0,0,0,0\n"               // 11
                           "empty,0.4,,2,0,0,0,0,50\n"              // 12: Si 0
                           "\"a, b\", 0.2 ,0.5,1,0,0,0.5,0,+30\n"   // 13
                           "inf,0.4,0,2,0,0,0,0,inf\n";             // 14
  const BatchInput input = read_batch(file);
  // Bad rows alone do not refuse a file; that is kept for a text whose header cannot be used.
  ASSERT_FALSE(input.refused);
  const std::vector<std::pair<std::int32_t, std::string>> expected{
      {3, "8 fields where the header names 9"},     {4, "Mn: 'two' is not a number"},
      {5, "Mn 4 wt% lies outside 0 to 3.5 wt%"},    {6, "no id"},
      {10, "C 0 wt% lies outside 0.0001 to 2 wt%"}, {11, "grain size must be above 0 um, not 0"},
      {14, "grain_size: 'inf' is not a number"},
  };
  // The sizes must agree before the loop, which indexes the faults by the positions of the
  // expected list and would read past a shorter one.
  ASSERT_EQ(input.faults.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(input.faults[i].line, expected[i].first);
    EXPECT_EQ(input.faults[i].message, expected[i].second);
  }
  ASSERT_EQ(input.steels.size(), 4u);
  EXPECT_EQ(input.steels[0].id, "plain");
  EXPECT_EQ(input.steels[0].line, 2);
  EXPECT_EQ(input.steels[1].id, "two\nlines");
  EXPECT_EQ(input.steels[1].line, 8);
  EXPECT_EQ(input.steels[2].id, "empty");
  // An empty cell for Si reads as 0 and is no fault, unlike an empty cell for C or grain_size.
  EXPECT_EQ(input.steels[2].steel.composition.silicon, 0.0);
  EXPECT_EQ(input.steels[3].id, "a, b");
  EXPECT_EQ(input.steels[3].line, 13);
  // The cell was " 0.2 ": blanks around a number are dropped, while the comma and the blank inside
  // the quoted id stay.
  EXPECT_EQ(input.steels[3].steel.composition.carbon, 0.2);
  EXPECT_EQ(input.steels[3].steel.composition.chromium, 0.5);
  // A leading plus sign is accepted, as in "+30".
  EXPECT_EQ(input.steels[3].steel.grain_size, 30.0);
  EXPECT_FALSE(input.has_measured_ms);
  // Only a column left out of the header counts as absent. The row "empty" has a blank Si cell,
  // yet the list stays empty.
  EXPECT_TRUE(input.absent_contents.empty());

  // The ids come out quoted as they came in.
  const auto cells = csv_cells(BatchCsv(input, 2));
  // The header and four steels. Row 0 is the header, so steel k stands in row k + 1: "two\nlines"
  // is steel 1 and is found in row 2.
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[2][0], "two\nlines");
  EXPECT_EQ(cells[4][0], "a, b");
}

TEST(ReadBatch, FilesThatAreNoBatchAreRefusedWhole) {
  struct Case {
    std::string text;
    // The line named is where the header stands: 2 for the text that opens with a blank line, and
    // 1 for a text with no record at all.
    std::int32_t line;
    std::string message;
  };
  const Case cases[] = {
      {"", 1, "no header row (the file holds no record)"},
      {"\n\n", 1, "no header row (the file holds no record)"},
      {"\"id,C\n", 1, "a quoted field is not closed"},
      {"id,C,Si,Mn,Ni,Mo,Cr,V\n", 1, "no column 'grain_size'"},
      {"\nid,C,Si,Mn,Ni,Mo,Cr,V,grain_size,C\n", 2, "column 'C' named twice"},
      {"id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,Nb\n", 1,
       "unknown column 'Nb' (the columns are id, C, grain_size, and optionally Si, Mn, Ni, Mo, "
       "Cr, V, measured_Ms_C, measured_Bs_C)"},
      {"id,Si,Mn,grain_size\n", 1, "no column 'C'"},
      // A spreadsheet's CSV where the decimal separator is a comma.
      {"id;C;Mn;grain_size\nA;0,4;2;50\n", 1,
       "unknown column 'id;C;Mn;grain_size' (the columns are id, C, grain_size, and optionally "
       "Si, Mn, Ni, Mo, Cr, V, measured_Ms_C, measured_Bs_C; the header holds semicolons but no "
       "comma: fields are separated by commas here, so save the file as comma-separated CSV with "
       "a decimal point)"},
  };
  for (const Case& c : cases) {
    const BatchInput input = read_batch(c.text);
    // This has to stop the test when it fails, because the next two lines reach through the
    // refusal.
    ASSERT_TRUE(input.refused) << c.text;
    EXPECT_EQ(input.refused->line, c.line) << c.text;
    EXPECT_EQ(input.refused->message, c.message) << c.text;
  }
  // Column order is free, names may carry blanks and a byte-order mark.
  const BatchInput input =
      read_batch("\xEF\xBB\xBFgrain_size, V,Cr,Mo,Ni,Mn,Si,C,id\n50,0,0,0,0,2,0,0.4,x\n");
  // The text above can open with grain_size right after the byte-order mark because g is no
  // hexadecimal digit. With C first, the escape \xBF would run on into the column's name.
  ASSERT_FALSE(input.refused);
  ASSERT_EQ(input.steels.size(), 1u);
  EXPECT_EQ(input.steels[0].steel.composition.manganese, 2.0);
}

// Carbon and the grain size are needed; an element left out is 0 wt%, and
// the reader says which ones it takes so.
TEST(ReadBatch, ElementsLeftOutAreNoneAndNamed) {
  // Both files describe the same steel under the same id, one with all contents written out and
  // one with four of the 0 contents and Si left out, so their outputs can be compared as whole
  // strings.
  const BatchInput full = read_batch(kHeader + "a,0.4,0,2,0,0,0,0,50\n");
  const BatchInput lean = read_batch("grain_size,Mn,id,C\n50,2,a,0.4\n");
  ASSERT_FALSE(lean.refused);
  ASSERT_EQ(lean.steels.size(), 1u);
  // The names come in the order Si, Mn, Ni, Mo, Cr, V less those present, whatever the order of
  // the file's own columns.
  EXPECT_EQ(lean.absent_contents, (std::vector<std::string>{"Si", "Ni", "Mo", "Cr", "V"}));
  EXPECT_EQ(BatchCsv(lean, 1), BatchCsv(full, 1));
  EXPECT_EQ(absent_contents_note(lean.absent_contents),
            "no column Si, Ni, Mo, Cr and V: their contents are taken as 0 wt% in every steel");
  EXPECT_EQ(absent_contents_note({"V"}),
            "no column V: its content is taken as 0 wt% in every steel");
  // With no column absent there is no note at all, rather than an empty one.
  EXPECT_FALSE(absent_contents_note(full.absent_contents));
  // Carbon and the grain size have no default.
  const BatchInput blank = read_batch("id,C,grain_size\na,,50\nb,0.4,\n");
  ASSERT_EQ(blank.faults.size(), 2u);
  EXPECT_EQ(blank.faults[0].message, "no value for C");
  EXPECT_EQ(blank.faults[1].message, "no value for grain_size");
}

TEST(ReadBatch, AQuoteLeftOpenEndsTheFileAtItsRow) {
  const BatchInput input = read_batch(kHeader + "a,0.4,0,2,0,0,0,0,50\n\"b,0.4,0,2,0,0,0,0,50\n");
  ASSERT_FALSE(input.refused);
  EXPECT_EQ(input.steels.size(), 1u);
  ASSERT_EQ(input.faults.size(), 1u);
  EXPECT_EQ(input.faults[0].line, 3);
}

TEST(Batch, InputOrderAndTheSameBytesWithOneThreadOrMany) {
  std::string file = kHeader;
  // 17 and 40 share no factor, so the forty steels have forty different carbon contents: i = 0, 1,
  // 2, 3 give 0.1, 0.61, 1.12 and 0.43 wt%.
  for (int i = 0; i < 40; ++i) {
    // Carbon 0.1 to 1.27 wt%, manganese 0 to 3.3 wt%, in an order no thread
    // schedule would reproduce by chance.
    const double carbon = 0.1 + 0.03 * ((i * 17) % 40);
    // The remainder is at most 33, which keeps manganese below the reader's limit of 3.5 wt%. For
    // i = 5, 35 % 34 = 1 gives 0.1 wt%; from i = 34 on the contents repeat.
    const double manganese = 0.1 * ((i * 7) % 34);
    file += "s" + std::to_string(i) + "," + shortest_text(carbon) + ",0," +
            shortest_text(manganese) + ",0,0,0,0,40\n";
  }
  const BatchInput input = read_batch(file);
  // A row outside the accepted ranges would be dropped as a fault and shift the rows counted
  // below.
  ASSERT_TRUE(input.faults.empty());
  // The single-threaded output is the reference. Seven threads cannot share 40 steels evenly, and
  // a count of 0 is accepted too and must give the same bytes.
  const std::string one = BatchCsv(input, 1);
  EXPECT_EQ(BatchCsv(input, 7), one);
  EXPECT_EQ(BatchCsv(input, 0), one);
  const auto cells = csv_cells(one);
  ASSERT_EQ(cells.size(), 41u);
  EXPECT_EQ(cells[0],
            (std::vector<std::string>{"id", "Ms_C", "Ms_status", "Bs_C", "Bs_status", "nose_C",
                                      "nose_t_0.01_s", "nose_xto", "nose_xto400", "status"}));
  // Row i + 1 because of the header; the ids show that a result stays with its own steel.
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(cells[static_cast<std::size_t>(i) + 1][0], "s" + std::to_string(i));
  }
}

TEST(Batch, EachSteelIsItsTttDiagram) {
  const Steel steel{{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  TttRequest request;
  request.steel = steel;
  // The fraction whose time the batch reports at the nose, in its column nose_t_0.01_s.
  request.fractions = {0.01};
  const TttDiagram diagram = ttt(request);
  const BatchResult result = batch_one(steel);
  // Exact equality, not nearness: the batch must reach the very numbers of the diagram.
  EXPECT_EQ(result.ms_C, diagram.ms_C);
  EXPECT_EQ(result.bs.temperature_C, diagram.bs.temperature_C);
  // This steel's TTT diagram has no nose between Ms and Bs: none is reported.
  EXPECT_FALSE(diagram.nose);
  EXPECT_FALSE(result.nose);
  EXPECT_EQ(result.status, "no_nose");
  // Where a diagram has one, the batch reports it with XTO and XTO400 there.
  const Steel lean{{0.2, 1.5, 1.5, 0, 0.3, 0, 0}, 30};
  request.steel = lean;
  const TttDiagram lean_diagram = ttt(request);
  const BatchResult lean_result = batch_one(lean);
  // Both must agree on whether there is a nose before either one is read.
  ASSERT_EQ(lean_result.nose.has_value(), lean_diagram.nose.has_value());
  if (lean_diagram.nose) {
    EXPECT_EQ(lean_result.nose->time, lean_diagram.nose->time);
    // The nose holds the index of its row in the diagram, and XTO is taken from that row.
    EXPECT_EQ(lean_result.nose_xto, lean_diagram.rows[lean_diagram.nose->row].thermo.xto);
    EXPECT_EQ(lean_result.status, "ok");
  }
}

// The batch leaves out the thermodynamics of rows where no bainite forms and
// solves only XTO400 for the search of Bs: every value it reports, and every
// row value it reads, has the bits of the whole TTT diagram.
TEST(Batch, WhatItLeavesOutChangesNoBitOfWhatItReports) {
  // The fixed seed makes a failure repeatable. How the distribution maps the engine's numbers may
  // differ between standard libraries, which does no harm here: two computations are compared, not
  // stored values.
  std::mt19937_64 random(7741);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::vector<Steel> steels = {{{0.4, 0, 2.0}, 50},
                               {{0.2, 1.5, 1.5, 0, 0.3}, 30},
                               {{0.4, 0.2, 0.7, 1.8, 0.25, 0.8}, 50},
                               {{0.0001}, 50},
                               {{1.2, 0, 0.5}, 50}};
  for (int i = 0; i < 40; ++i) {
    // Eight draws a steel, for C, Si, Mn, Ni, Mo, Cr, V and the grain size. Inside braces they are
    // evaluated from left to right, so the same draw goes to the same content; as plain function
    // arguments their order would be open. Carbon runs from 0.05 to 0.9 wt% and the grain size
    // from 10 to 150 um.
    steels.push_back(
        {{0.05 + 0.85 * share(random), 2.0 * share(random), 3.0 * share(random),
          3.0 * share(random), share(random), 2.5 * share(random), 0.3 * share(random)},
         10.0 + 140.0 * share(random)});
  }
  for (const Steel& steel : steels) {
    TttRequest request;
    request.steel = steel;
    request.phases = Phases::bainite;  // as the batch asks
    request.fractions = {0.01};
    const TttDiagram whole = ttt(request);
    const TttDiagram lean = ttt(request, RowThermo::where_bainite_forms);
    const std::string what = shortest_text(steel.composition.carbon) + " C";
    // Rows are paired by index below, so the two diagrams need the same number of them.
    ASSERT_EQ(lean.rows.size(), whole.rows.size()) << what;
    for (std::size_t k = 0; k < whole.rows.size(); ++k) {
      const TttRow& a = lean.rows[k];
      const TttRow& b = whole.rows[k];
      // Bits are compared because == fails where both sides are not-a-number and passes 0 against
      // -0.
      ASSERT_TRUE(same_bits(a.temperature_C, b.temperature_C)) << what;
      ASSERT_EQ(a.bainite, b.bainite) << what << " at " << b.temperature_C;
      ASSERT_EQ(a.status, b.status) << what << " at " << b.temperature_C;
      ASSERT_TRUE(same_bits(a.vmax, b.vmax)) << what << " at " << b.temperature_C;
      ASSERT_TRUE(same_bits(a.thermo.xbar, b.thermo.xbar)) << what << " at " << b.temperature_C;
      ASSERT_TRUE(same_bits(a.thermo.xto400, b.thermo.xto400)) << what << " at " << b.temperature_C;
      // XTO and the driving force are compared only where bainite forms, since the lean diagram
      // may leave them out elsewhere. The values compared above must agree in all rows.
      if (b.bainite) {
        ASSERT_TRUE(same_bits(a.thermo.xto, b.thermo.xto)) << what << " at " << b.temperature_C;
        ASSERT_TRUE(same_bits(a.thermo.dg_max, b.thermo.dg_max))
            << what << " at " << b.temperature_C;
      }
      ASSERT_EQ(a.times.size(), b.times.size()) << what;
      for (std::size_t f = 0; f < b.times.size(); ++f) {
        ASSERT_TRUE(same_bits(a.times[f], b.times[f])) << what << " at " << b.temperature_C;
      }
    }
    // The batch is held against the whole diagram, not the lean one, so a difference between them
    // cannot hide in both.
    const BatchResult result = batch_one(steel);
    EXPECT_TRUE(same_bits(result.ms_C, whole.ms_C)) << what;
    EXPECT_EQ(result.bs.kind, whole.bs.kind) << what;
    EXPECT_TRUE(same_bits(result.bs.temperature_C, whole.bs.temperature_C)) << what;
    ASSERT_EQ(result.nose.has_value(), whole.nose.has_value()) << what;
    if (whole.nose) {
      EXPECT_EQ(result.nose->row, whole.nose->row) << what;
      EXPECT_TRUE(same_bits(result.nose->time, whole.nose->time)) << what;
      EXPECT_TRUE(same_bits(result.nose_xto, whole.rows[whole.nose->row].thermo.xto)) << what;
      EXPECT_TRUE(same_bits(result.nose_xto400, whole.rows[whole.nose->row].thermo.xto400)) << what;
    }
  }
}

TEST(Batch, MeasuredValuesGiveDifferencesAndTheirSummary) {
  // These two must stay equal to the rows written into the file below, or the differences would no
  // longer be the shifts put in.
  const Steel a{{0.4, 0, 2.0, 0, 0, 0, 0}, 50};
  const Steel b{{0.2, 1.5, 1.5, 0, 0.3, 0, 0}, 30};
  const BatchResult ra = batch_one(a);
  const BatchResult rb = batch_one(b);
  // Measured 10 C below the model for a, 20 C above it for b; Bs of b only.
  const std::string file =
      "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Ms_C,measured_Bs_C\n"
      "a,0.4,0,2,0,0,0,0,50," +
      round_trip_text(ra.ms_C - 10) + ",\n" + "b,0.2,1.5,1.5,0,0.3,0,0,30," +
      round_trip_text(rb.ms_C + 20) + "," + round_trip_text(rb.bs.temperature_C - 4) + "\n";
  // The measured temperatures are the model's own, shifted by -10, +20 and -4 C, so the expected
  // differences need no knowledge of the model's values.
  const BatchInput input = read_batch(file);
  ASSERT_TRUE(input.faults.empty());
  ASSERT_TRUE(input.has_measured_ms && input.has_measured_bs);
  const std::vector<BatchResult> results = batch(input.steels, 1);
  const auto cells = csv_cells(BatchCsv(input, 1));
  // Ten columns as without measurements, and four more at 9 to 12. They go in before status, which
  // stays last.
  ASSERT_EQ(cells[0].size(), 14u);
  EXPECT_EQ(cells[0][13], "status");
  EXPECT_EQ(cells[0][10], "Ms_difference_C");
  // A difference is model minus measured: measured 10 C below the model gives +10, measured 20 C
  // above gives -20. The tolerance covers the rounding of shifting a value and taking the shift
  // back.
  EXPECT_NEAR(testing::cell_value(cells[1][10]), 10.0, 1e-9);
  EXPECT_EQ(cells[1][12], "");  // no measured Bs
  EXPECT_NEAR(testing::cell_value(cells[2][10]), -20.0, 1e-9);
  EXPECT_NEAR(testing::cell_value(cells[2][12]), 4.0, 1e-9);

  // For Ms the differences 10 and -20 have the mean -10 / 2 = -5 and the mean absolute value 30 /
  // 2 = 15. The steel with no measured Bs is left out of that count instead of entering as 0.
  EXPECT_EQ(batch_summary(input, results),
            "Ms: 2 compared, mean difference -5.0 C, mean absolute difference 15.0 C, largest "
            "absolute difference 20.0 C; Bs: 1 compared, mean difference 4.0 C, mean absolute "
            "difference 4.0 C, largest absolute difference 4.0 C");
  // Nothing measured, so no summary.
  EXPECT_FALSE(batch_summary(read_batch(kHeader), {}));
}

}  // namespace
}  // namespace ferrokin

namespace ferrokin {
namespace {

TEST(BatchProducts, CriticalTemperaturesCoolingsAndHardnessAsTheCctDiagramHasThem) {
  const Steel steel{{0.4, 0, 0.8, 0, 0, 0, 0}, 30};
  BatchOptions options;
  // Two cooling times checked by two routes: the first against the first run of the CCT diagram,
  // the second against a cooling computed directly.
  options.hardness_times = {10, 55};
  const BatchResult result = batch_one(steel, options);
  ASSERT_TRUE(result.products);
  const ProductModel model(steel);
  EXPECT_EQ(result.products->critical.ae3_C, model.critical().ae3_C);
  CctRequest request;
  request.steel = steel;
  const CctDiagram diagram = cct(request, 1);
  // The critical coolings are paired by index, so batch and diagram must list the same number in
  // the same order.
  ASSERT_EQ(result.products->criticals.size(), diagram.product_criticals.size());
  for (std::size_t c = 0; c < diagram.product_criticals.size(); ++c) {
    EXPECT_EQ(result.products->criticals[c].cooling_time,
              diagram.product_criticals[c].cooling_time);
  }
  // Taken from the same start and finish as the cooling below, because the hardness is compared
  // exactly and the division into steps enters the result.
  const std::int32_t substeps = cooling_substeps(kCctStart, kCctFinish);
  ASSERT_EQ(result.products->hardness.size(), 2u);
  EXPECT_EQ(result.products->hardness[0].hv, diagram.runs[0].products->hardness.hv);
  EXPECT_EQ(result.products->hardness[1].hv,
            cooling_products(model, kCctStart, kCctFinish, 55, substeps).hardness.hv);
  // Steels and results go in as parallel lists, one result for one steel.
  const Table table = batch_table({BatchSteel{0, "s", steel, {}, {}}}, {result}, false, options);
  EXPECT_EQ(table.columns.back(), "HRC_55_s");
  // A column added to the header without its cell in the rows, or the reverse, shows here.
  EXPECT_EQ(table.columns.size(), table.rows.front().size());
  EXPECT_FALSE(batch_one(steel, BatchOptions{Phases::bainite}).products);
  // A cooling time of 0 is an error of the request, not of one steel, so the whole batch throws
  // instead of marking a row.
  options.hardness_times = {0};
  EXPECT_THROW(batch({BatchSteel{0, "s", steel, {}, {}}}, 1, options), Error);
}

}  // namespace
}  // namespace ferrokin
