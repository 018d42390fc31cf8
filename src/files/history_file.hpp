#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ferrokin {

// Where a history file goes wrong and how.
struct HistoryFault {
  std::int32_t line = 0;
  std::string column;  // the column's name as the header has it; empty for a whole row
  std::string message;
};

// The fault as the command line tells it after the file's name:
// "LINE: column 'NAME': message", or "LINE: message" for a whole row.
std::string fault_text(const HistoryFault& fault);

// The longest row of a history file: a finite-element file may have a column
// for each of many thousand nodes.
inline constexpr std::size_t kMaxHistoryRowBytes = 16 * 1024 * 1024;

// The most histories (temperature columns) of one file. Each is followed
// twice (the steps and the steps halved) with its state and its part of every
// chunk's output, some 1.5 kB in all: this many take about 150 MB.
inline constexpr std::size_t kMaxHistories = 100000;

// About the most values a chunk holds, times and temperatures together: a
// chunk of a file of many columns has fewer rows.
inline constexpr std::size_t kHistoryChunkValues = 32768;

// A part of a history file: its rows in file order, up to the first fault.
struct HistoryChunk {
  std::vector<std::int32_t> lines;  // where each row starts
  std::vector<double> times;        // s
  std::vector<double> celsius;      // C, row after row, one per temperature column
  // Set when a fault ends the chunk; no rows follow it. Where the fault lies
  // in a temperature column, the line's time and the temperatures before that
  // column were read: they belong to the histories of those columns, which
  // may refuse them before the fault is reached.
  std::optional<HistoryFault> fault;
  double fault_time = 0.0;      // s
  std::vector<double> partial;  // C, the temperatures before the faulty column

  std::size_t rows() const { return times.size(); }
};

// Reads a file of thermal histories as a stream: a header naming time_s
// first, then one or more temperature columns (one history each, degrees C)
// with names of their own; then one row per point, read a chunk at a time so
// that memory does not grow with the rows. A fault ends the file: a row that
// is no CSV record (see CsvReader), has a field missing or one too many, a
// field that is empty, not a number or not finite, or a time before the one
// of the row above. What the temperatures may be is for the histories to say.
class HistoryReader {
 public:
  // Reads the header.
  explicit HistoryReader(std::istream& in);
  ~HistoryReader();
  HistoryReader(const HistoryReader&) = delete;
  HistoryReader& operator=(const HistoryReader&) = delete;

  // Set when the header cannot be that of a history file (none at all, time_s
  // not first, no temperature column or more than kMaxHistories, a name
  // empty, twice or holding a NUL byte); no rows follow.
  const std::optional<HistoryFault>& refused() const;
  // The temperature columns' names, in file order.
  const std::vector<std::string>& columns() const;

  // The next rows (about kHistoryChunkValues values), the chunk emptied
  // first. False, with an empty chunk, once the file has been read to its end
  // or past a fault.
  bool next(HistoryChunk& chunk, std::size_t max_values = kHistoryChunkValues);

  std::int64_t rows_read() const;   // good rows so far
  std::int32_t last_line() const;   // of the last record read, the header's at first
  std::int64_t bytes_read() const;  // of the text so far

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ferrokin
