// History files read as a stream: the chunks give the rows of the whole file
// whatever their size; a fault ends the file, keeping what its line held
// before the faulty column.
#include "files/history_file.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/csv_reader.hpp"

namespace ferrokin {
namespace {

struct Read {
  std::vector<std::string> columns;
  HistoryChunk all;  // every chunk's rows joined, the last chunk's fault
  std::size_t chunks = 0;
};

Read ReadAll(const std::string& text, std::size_t max_values) {
  std::istringstream in(text);
  HistoryReader reader(in);
  EXPECT_FALSE(reader.refused()) << fault_text(*reader.refused());
  Read read{reader.columns(), {}, 0};
  HistoryChunk chunk;
  while (reader.next(chunk, max_values)) {
    ++read.chunks;
    read.all.lines.insert(read.all.lines.end(), chunk.lines.begin(), chunk.lines.end());
    read.all.times.insert(read.all.times.end(), chunk.times.begin(), chunk.times.end());
    read.all.celsius.insert(read.all.celsius.end(), chunk.celsius.begin(), chunk.celsius.end());
    read.all.fault = chunk.fault;
    read.all.fault_time = chunk.fault_time;
    read.all.partial = chunk.partial;
  }
  EXPECT_EQ(reader.rows_read(), static_cast<std::int64_t>(read.all.rows()));
  return read;
}

TEST(HistoryReader, ChunksOfAnySizeGiveTheRowsOfTheWholeFile) {
  // A byte-order mark, blanks around names and values, CRLF, an empty line,
  // a repeated time, a quoted name with a comma.
  const std::string text =
      "\xEF\xBB\xBF time_s , surface,\"core, 20 mm\"\r\n0,850,850\r\n\r\n1.5, 800 ,849\r\n"
      "1.5,790,848.5\n3,+700,845\n";
  const Read whole = ReadAll(text, 1000);
  EXPECT_EQ(whole.columns, (std::vector<std::string>{"surface", "core, 20 mm"}));
  EXPECT_EQ(whole.all.lines, (std::vector<std::int32_t>{2, 4, 5, 6}));
  EXPECT_EQ(whole.all.times, (std::vector<double>{0, 1.5, 1.5, 3}));
  EXPECT_EQ(whole.all.celsius, (std::vector<double>{850, 850, 800, 849, 790, 848.5, 700, 845}));
  EXPECT_FALSE(whole.all.fault);
  for (const std::size_t values : {1, 3, 6, 7}) {
    const Read parts = ReadAll(text, values);
    EXPECT_EQ(parts.chunks, values < 6 ? 4u : 2u) << values;
    EXPECT_EQ(parts.all.lines, whole.all.lines);
    EXPECT_EQ(parts.all.celsius, whole.all.celsius);
  }
}

TEST(HistoryReader, TakesRowsLongerThanOtherFilesDo) {
  // A column for each node of a finite-element model: far beyond a batch
  // file's 64 KiB to a row.
  constexpr std::size_t kNodes = 20000;
  std::string header = "time_s";
  std::string row = "0";
  for (std::size_t i = 0; i < kNodes; ++i) {
    header += ",node_" + std::to_string(i);
    row += ",850.25";
  }
  ASSERT_GT(row.size(), CsvReader::kMaxRecordBytes);
  const Read read = ReadAll(header + "\n" + row + "\n" + row + "\n", 1000);
  EXPECT_EQ(read.columns.size(), kNodes);
  EXPECT_EQ(read.columns.back(), "node_19999");
  EXPECT_EQ(read.all.rows(), 2u);
  EXPECT_EQ(read.all.celsius, std::vector<double>(2 * kNodes, 850.25));
}

// Every column is a history followed twice, with memory of its own: a file
// of more columns than kMaxHistories is refused at its header.
TEST(HistoryReader, RefusesMoreHistoriesThanItsLimit) {
  std::string header = "time_s";
  for (std::size_t i = 0; i < kMaxHistories; ++i) {
    header += ",n" + std::to_string(i);
  }
  {
    std::istringstream in(header + "\n");
    HistoryReader reader(in);
    EXPECT_FALSE(reader.refused());
    EXPECT_EQ(reader.columns().size(), kMaxHistories);
  }
  std::istringstream in(header + ",one_more\n");
  HistoryReader reader(in);
  ASSERT_TRUE(reader.refused());
  EXPECT_EQ(fault_text(*reader.refused()),
            "1: 100001 temperature columns, more than the 100000 histories a file may hold");
  EXPECT_TRUE(reader.columns().empty());
}

TEST(HistoryReader, AFaultEndsTheFileWithWhatItsLineHeldBefore) {
  struct Case {
    std::string line;  // after two good rows
    std::string fault;
    std::vector<double> partial;
  };
  const std::vector<Case> cases{
      {"20,600,abc,400", "4: column 'b': 'abc' is not a number", {600}},
      {"20,600,590,", "4: column 'c': no value", {600, 590}},
      {"20,1e999,590,500", "4: column 'a': '1e999' is not finite", {}},
      {"5,600,590,500", "4: column 'time_s': the time 5 s goes back before 10 s", {}},
      {"20,600,590", "4: 3 fields where the header names 4", {}},
      {"20,600,5\"9,500",
       "4: column 'b': '5\"9' holds a quote but is not quoted (quote the whole "
       "field and double its quotes)",
       {}},
  };
  for (const Case& c : cases) {
    const Read read = ReadAll(
        "time_s,a,b,c\n0,800,800,800\n10,700,700,700\n" + c.line + "\n30,500,500,500\n", 1000);
    EXPECT_EQ(read.all.rows(), 2u) << c.line;
    ASSERT_TRUE(read.all.fault) << c.line;
    EXPECT_EQ(fault_text(*read.all.fault), c.fault);
    EXPECT_EQ(read.all.partial, c.partial) << c.line;
    if (!c.partial.empty()) {
      EXPECT_EQ(read.all.fault_time, 20.0);
    }
  }
}

}  // namespace
}  // namespace ferrokin
