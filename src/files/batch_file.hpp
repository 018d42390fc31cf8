#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <ferrokin/diagrams/batch.hpp>

namespace ferrokin {

// A row left out, or the reason the whole file is refused.
struct BatchFault {
  std::int32_t line = 0;
  std::string message;
};

// Measured temperatures are accepted from absolute zero up to the highest
// temperature of the diagrams, C.
inline constexpr double kLowestMeasuredCelsius = -273.15;

// Rows a batch is read, computed and written in at a time, and about the most
// text of ids a chunk holds (bytes).
inline constexpr std::size_t kBatchChunkRows = 4096;
inline constexpr std::size_t kBatchChunkIdBytes = 4 * 1024 * 1024;

// A part of a batch file: its good rows and its bad ones, each in file order.
struct BatchChunk {
  std::vector<BatchSteel> steels;
  std::vector<BatchFault> faults;
};

// Reads a batch file as a stream: a header row naming the columns id, C,
// grain_size and optionally Si, Mn, Ni, Mo, Cr, V (contents in wt%, grain size
// in micrometres), measured_Ms_C and measured_Bs_C, in any order; then one
// steel per row, read a chunk at a time so that memory does not grow with the
// rows. An element without a column, or with an empty cell, has 0 wt%. A row
// is a fault when it is no CSV record (see CsvReader), has a field missing or
// one too many, a field that is not a number, an empty id, carbon or grain
// size, an id holding a NUL byte, a content outside the limits, a grain size
// not above 0, or a measured temperature outside kLowestMeasuredCelsius to
// kHighestCelsius; a measured value may be left empty. A failure of the
// stream propagates.
class BatchReader {
 public:
  // Reads the header.
  explicit BatchReader(std::istream& in);
  ~BatchReader();
  BatchReader(const BatchReader&) = delete;
  BatchReader& operator=(const BatchReader&) = delete;

  // Set when the file cannot be read as a batch at all (no header, a column
  // missing, unknown or twice, a header that is no CSV record); no rows follow.
  const std::optional<BatchFault>& refused() const;
  bool has_measured_ms() const;  // the header names measured_Ms_C
  bool has_measured_bs() const;  // the header names measured_Bs_C
  // The elements (Si, Mn, ...) the header has no column for: 0 wt% in every
  // steel.
  const std::vector<std::string>& absent_contents() const;

  // The next rows, up to `max_rows` of them (and about kBatchChunkIdBytes of
  // ids): the chunk is emptied first. False, with an empty chunk, once the file
  // has been read to its end.
  bool next(BatchChunk& chunk, std::size_t max_rows = kBatchChunkRows);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A whole batch file at once.
struct BatchInput {
  std::vector<BatchSteel> steels;            // in file order
  std::vector<BatchFault> faults;            // bad rows, in file order
  bool has_measured_ms = false;              // the header names measured_Ms_C
  bool has_measured_bs = false;              // the header names measured_Bs_C
  std::vector<std::string> absent_contents;  // as BatchReader::absent_contents
  // Set when the file cannot be read as a batch at all; steels and faults are
  // then empty.
  std::optional<BatchFault> refused;
};

// The note that the elements `absent` have no column, e.g. "no column Ni and
// V: their contents are taken as 0 wt% in every steel"; none when none is.
std::optional<std::string> absent_contents_note(const std::vector<std::string>& absent);

// Reads a whole batch file as BatchReader does.
BatchInput read_batch(std::string_view text);

// The result table (batch_table) as CSV, with the measured columns where the
// file has either.
void write_batch_csv(std::ostream& out, const BatchInput& input,
                     const std::vector<BatchResult>& results, const BatchOptions& options = {});

// With measured columns in the input, one line without its line feed: for Ms
// and for Bs the count compared, the mean difference, the mean and the largest
// absolute difference. Nothing without measured columns.
std::optional<std::string> batch_summary(const BatchInput& input,
                                         const std::vector<BatchResult>& results);

// What stream_batch did.
struct BatchTotals {
  std::int64_t steels = 0;             // rows computed
  std::int64_t faults = 0;             // rows left out
  std::optional<std::string> summary;  // as batch_summary gives it
};

// Reads the rows of `reader` (whose file is not refused) a chunk at a time,
// computes each chunk on up to `threads` threads (0: one per core) and writes
// it to `out`: the same bytes as write_batch_csv of the whole file, whatever
// the thread count and the chunk size. `on_fault` is told of each bad row as it
// is met. Stops reading once `out` has failed. After each chunk, `on_chunk`
// (if any) is told the totals so far. `options` says what is computed beside
// the bainite.
BatchTotals stream_batch(BatchReader& reader, std::int32_t threads, std::ostream& out,
                         const std::function<void(const BatchFault&)>& on_fault,
                         std::size_t chunk_rows = kBatchChunkRows,
                         const std::function<void(const BatchTotals&)>& on_chunk = {},
                         const BatchOptions& options = {});

}  // namespace ferrokin
