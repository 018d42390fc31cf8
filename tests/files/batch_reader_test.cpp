// Batch files read as a stream: rows that are no CSV or hold no physical
// value are named by their line and skipped; the chunks give the same rows,
// faults, bytes and summary as the whole file at once.
#include "files/batch_file.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <ferrokin/model/text.hpp>

#include "files/csv_reader.hpp"
#include "support/case_names.hpp"

namespace ferrokin {
namespace {

const std::string kHeader = "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Ms_C,measured_Bs_C\n";
// The two empty fields at the end are measurements not given, which is no fault.
const std::string kGood = "good,0.4,0,2,0,0,0,0,50,,\n";

struct BadRow {
  std::string row;  // between a good row (line 2) and another (after it)
  std::string message;
};

// GoogleTest finds this by argument lookup when it prints a parameter. The message is printable,
// while some rows hold NUL bytes or tens of thousands of blanks.
void PrintTo(const BadRow& c, std::ostream* os) {
  *os << c.message;
}

class BadRows : public ::testing::TestWithParam<BadRow> {};

// The bad row stands between two good ones: one fault and two steels together show that reading
// picks up again right after it.
TEST_P(BadRows, AreNamedByLineAndSkipped) {
  const BatchInput input = read_batch(kHeader + kGood + GetParam().row + kGood);
  ASSERT_FALSE(input.refused);
  ASSERT_EQ(input.faults.size(), 1u);
  EXPECT_EQ(input.faults[0].line, 3);
  EXPECT_EQ(input.faults[0].message, GetParam().message);
  ASSERT_EQ(input.steels.size(), 2u);
  EXPECT_EQ(input.steels[1].line,
            3 + std::count(GetParam().row.begin(), GetParam().row.end(), '\n'));
}

// The measured values lie just outside the range or far beyond it. In messages, control bytes
// appear as \x escapes and a long field is cut after 40 characters. The row that is too long has
// kMaxRecordBytes blanks in its id alone, so the other characters push it over the limit.
INSTANTIATE_TEST_SUITE_P(
    Strict, BadRows,
    ::testing::Values(
        BadRow{"a,0.4,0,2,0,0,0,0,50,1e308,\n",
               "measured_Ms_C: 1e+308 C lies outside -273.15 to 1500 C"},
        BadRow{"a,0.4,0,2,0,0,0,0,50,-273.16,\n",
               "measured_Ms_C: -273.16 C lies outside -273.15 to 1500 C"},
        BadRow{"a,0.4,0,2,0,0,0,0,50,,1500.5\n",
               "measured_Bs_C: 1500.5 C lies outside -273.15 to 1500 C"},
        BadRow{std::string("a") + '\0' + "b,0.4,0,2,0,0,0,0,50,,\n",
               "id: 'a\\x00b' holds a NUL byte"},
        BadRow{"ab\"cd\"ef,0.4,0,2,0,0,0,0,50,,\n",
               "id: 'ab\"cd\"ef' holds a quote but is not quoted (quote the whole field and "
               "double its quotes)"},
        BadRow{"\"ab\"cd,0.4,0,2,0,0,0,0,50,,\n",
               "id: '\"ab\"cd' has text after its closing quote"},
        BadRow{"a,0.4,0,2\",0,0,0,0,50,,\n",
               "Mn: '2\"' holds a quote but is not quoted (quote the whole field and double its "
               "quotes)"},
        BadRow{"a,0.4,0,2,0,0,0,0,50,,,\"x\"y\n",
               "field 12: '\"x\"y' has text after its closing quote"},
        BadRow{"a,0.4,0,2,0,0\r,0,0,50,,\n",
               "a CR not followed by LF (lines end with LF or CRLF, not with CR alone)"},
        BadRow{" \t \n", "a line of blanks only (only empty lines are skipped)"},
        BadRow{"a,0.4,0," + std::string(100, '9') + "x,0,0,0,0,50,,\n",
               "Mn: '" + std::string(40, '9') + "'... is not a number"},
        BadRow{"a,0.4,0,2,0,0,0,0,50,\x01\x1b[31m,\n",
               "measured_Ms_C: '\\x01\\x1B[31m' is not a number"},
        BadRow{"a" + std::string(CsvReader::kMaxRecordBytes, ' ') + ",0.4,0,2,0,0,0,0,50,,\n",
               "a row longer than 65536 bytes"},
        // A quoted field keeps its quotes; the rest of the row is still read.
        BadRow{"\"a\nb\"c,0.4,0,2,0,0,0,0,50,,\n",
               "id: '\"a\\x0Ab\"c' has text after its closing quote"}),
    [](const auto& info) { return testing::CaseName(info.index, info.param.row); });

TEST(BatchReader, AFileWithCrAloneAsLineEndsIsRefusedAtItsFirstLine) {
  // With no LF anywhere the header has no valid end, so the whole file is refused instead of one
  // row being skipped.
  const BatchInput input = read_batch("id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\ra,0.4,0,2,0,0,0,0,50\r");
  ASSERT_TRUE(input.refused);
  EXPECT_EQ(input.refused->line, 1);
  EXPECT_EQ(input.refused->message,
            "a CR not followed by LF (lines end with LF or CRLF, not with CR alone)");
}

TEST(BatchReader, BlanksAroundQuotedFieldsAndEmptyLinesStayAccepted) {
  const BatchInput input = read_batch(kHeader + "\r\n\n \"a, b\" ,0.4,0,2,0,0,0,0,50, \"300\" ,\n" +
                                      "\"say \"\"x\"\"\",0.4,0,2,0,0,0,0,50,,\r\n");
  ASSERT_FALSE(input.refused);
  EXPECT_TRUE(input.faults.empty());
  ASSERT_EQ(input.steels.size(), 2u);
  EXPECT_EQ(input.steels[0].id, "a, b");
  EXPECT_EQ(input.steels[0].line, 4);
  EXPECT_EQ(input.steels[0].measured_ms_C, 300.0);
  EXPECT_EQ(input.steels[1].id, "say \"x\"");
}

// A file of good and bad rows, steels spread over their ranges.
std::string MixedFile() {
  std::string file = kHeader;
  for (int i = 0; i < 60; ++i) {
    // The remainders scatter the values instead of letting them rise with i: carbon stays within
    // 0.1 to 0.88 and manganese within 0 to 3.3.
    const double carbon = 0.1 + 0.02 * ((i * 17) % 40);
    const double manganese = 0.1 * ((i * 7) % 34);
    std::string measured_ms = i % 3 == 0 ? shortest_text(250.0 + i) : "";
    // Hits i = 5, 16, 27, 38 and 49: five rows refused for their measured value, whether or not
    // they had one before.
    if (i % 11 == 5) {
      measured_ms = "1e308";
    }
    file += "s" + std::to_string(i) + "," + shortest_text(carbon) + ",0," +
            shortest_text(manganese) + ",0,0,0,0,40," + measured_ms + "," +
            (i % 4 == 0 ? shortest_text(500.0 - i) : "") + "\n";
    // Adds a row of its own after i = 7, 20, 33, 46 and 59, five faults more.
    if (i % 13 == 7) {
      file += "bad\"quote,0.4,0,2,0,0,0,0,50,,\n";
    }
  }
  // This row has to come last, since its open quote takes in everything that follows.
  return file + "\"open,0.4,0,2,0,0,0,0,50,,\n";
}

TEST(StreamBatch, ChunksGiveTheBytesFaultsAndSummaryOfTheWholeFile) {
  const std::string file = MixedFile();
  const BatchInput whole = read_batch(file);
  ASSERT_FALSE(whole.refused);
  // The bainite alone keeps the test quick; the products pass through the same chunks.
  const BatchOptions bainite{Phases::bainite};
  const std::vector<BatchResult> results = batch(whole.steels, 1, bainite);
  std::ostringstream expected;
  write_batch_csv(expected, whole, results, bainite);

  // Chunks of one row put a boundary after each row; 7 lets the boundaries fall at varying
  // distances from the faulty rows.
  for (const std::size_t chunk_rows : {std::size_t{1}, std::size_t{7}, kBatchChunkRows}) {
    for (const std::int32_t threads : {1, 4}) {
      // A reader uses up its stream, so each combination starts on a fresh one.
      std::istringstream in(file);
      BatchReader reader(in);
      std::ostringstream out;
      std::vector<BatchFault> faults;
      const BatchTotals totals = stream_batch(
          reader, threads, out, [&](const BatchFault& f) { faults.push_back(f); }, chunk_rows, {},
          bainite);
      // The comparison is byte for byte, so neither chunk borders nor the order in which threads
      // finish may show in the output.
      EXPECT_EQ(out.str(), expected.str()) << chunk_rows << " rows, " << threads << " threads";
      ASSERT_EQ(faults.size(), whole.faults.size());
      for (std::size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].line, whole.faults[i].line);
        EXPECT_EQ(faults[i].message, whole.faults[i].message);
      }
      EXPECT_EQ(totals.steels, static_cast<std::int64_t>(whole.steels.size()));
      EXPECT_EQ(totals.faults, static_cast<std::int64_t>(whole.faults.size()));
      EXPECT_EQ(totals.summary, batch_summary(whole, results));
    }
  }
  // Five values of 1e308, five stray quotes and the quote left open at the end.
  EXPECT_EQ(whole.faults.size(), 11u);
  EXPECT_EQ(whole.faults.back().message,
            "a quoted field is not closed; the rest of the file is not read");
  // The square of 1e308 overflows a double, so a single such measurement let through could turn a
  // sum of squares into inf.
  EXPECT_EQ(batch_summary(whole, results)->find("inf"), std::string::npos);
}

TEST(BatchReader, AChunkHoldsAtMostItsRows) {
  const std::string file = MixedFile();
  std::istringstream in(file);
  BatchReader reader(in);
  BatchChunk chunk;
  // Starts at the header's line; line numbers must keep rising from one chunk to the next, not
  // only within a chunk.
  std::int32_t last_line = 1;
  std::size_t chunks = 0;
  while (reader.next(chunk, 5)) {
    ++chunks;
    EXPECT_LE(chunk.steels.size() + chunk.faults.size(), 6u);  // the quote left open may follow
    for (const BatchSteel& steel : chunk.steels) {
      EXPECT_GT(steel.line, last_line);
      last_line = steel.line;
    }
  }
  // The file holds 55 steels and 11 faults, 66 in all: 13 chunks of 5, and the open quote's fault
  // either joins the last of them or comes in a fourteenth.
  EXPECT_GE(chunks, 13u);
  // Asking again after the end stays false and leaves the reused chunk empty, so a caller cannot
  // handle the last rows twice.
  EXPECT_FALSE(reader.next(chunk, 5));
  EXPECT_TRUE(chunk.steels.empty() && chunk.faults.empty());
}

}  // namespace
}  // namespace ferrokin
