// The fuzz target of the history file reader of `ferrokin path`, and of the
// histories its rows make.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/model/error.hpp>

#include "files/history_file.hpp"
#include "fuzz/fuzz_targets.hpp"

namespace ferrokin::fuzz {
namespace {

// Rows and histories followed through the model for each input: enough to
// meet every kind of refusal, few enough to keep a run short.
constexpr std::size_t kFollowedHistories = 3;
constexpr std::size_t kFollowedRows = 12;

void check(bool ok, const char* what) {
  if (!ok) {
    throw FuzzFinding(what);
  }
}

bool one_line(std::string_view message) {
  return !message.empty() && std::none_of(message.begin(), message.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20;
  });
}

// Every chunk of one read joined, and the fault that ended it.
struct WholeRead {
  std::vector<std::int32_t> lines;
  std::vector<double> times;
  std::vector<double> celsius;
  std::optional<HistoryFault> fault;
  double fault_time = 0.0;
  std::vector<double> partial;
};

bool same_fault(const std::optional<HistoryFault>& a, const std::optional<HistoryFault>& b) {
  return a.has_value() == b.has_value() &&
         (!a || (a->line == b->line && a->column == b->column && a->message == b->message));
}

// Reads the file in chunks of about max_values values, checking each chunk.
WholeRead read_all(std::string_view text, std::size_t max_values, std::size_t& columns) {
  std::istringstream in{std::string(text)};
  HistoryReader reader(in);
  WholeRead read;
  if (reader.refused()) {
    read.fault = reader.refused();
    columns = 0;
    check(reader.columns().empty(), "columns of a refused header");
    HistoryChunk chunk;
    check(!reader.next(chunk), "rows after a refused header");
    return read;
  }
  columns = reader.columns().size();
  HistoryChunk chunk;
  while (reader.next(chunk, max_values)) {
    check(!read.fault, "a chunk after the fault that ended the file");
    check(chunk.celsius.size() == chunk.rows() * columns && chunk.lines.size() == chunk.rows(),
          "a chunk's rows and temperatures do not fit");
    check(chunk.rows() > 0 || chunk.fault, "an empty chunk");
    read.lines.insert(read.lines.end(), chunk.lines.begin(), chunk.lines.end());
    read.times.insert(read.times.end(), chunk.times.begin(), chunk.times.end());
    read.celsius.insert(read.celsius.end(), chunk.celsius.begin(), chunk.celsius.end());
    read.fault = chunk.fault;
    read.fault_time = chunk.fault_time;
    read.partial = chunk.partial;
  }
  check(chunk.rows() == 0 && !chunk.fault, "the last chunk was not emptied");
  check(reader.rows_read() == static_cast<std::int64_t>(read.times.size()),
        "rows_read counts other rows");
  return read;
}

// The first histories of the file followed for their first rows: each row a
// state within its bounds, or a refusal naming it.
void follow(const WholeRead& read, std::size_t columns) {
  HistoryOptions options;
  options.substeps = 1;  // one step to an interval: the model, not the stepping
  const Steel steel{{0.4, 0.0, 2.0}, 50.0};
  const std::size_t rows = std::min(read.times.size(), kFollowedRows);
  for (std::size_t h = 0; h < std::min(columns, kFollowedHistories); ++h) {
    ThermalHistory history(steel, options);
    for (std::size_t r = 0; r < rows; ++r) {
      const double celsius = read.celsius[r * columns + h];
      HistoryRow row;
      try {
        row = history.add(read.times[r], celsius);
      } catch (const Error& error) {
        check(one_line(error.what()), "a refusal not on one line");
        break;  // the history ends at its first refusal, as the program's do
      }
      check(row.time == read.times[r] && row.temperature_C == celsius, "a row of another point");
      for (const double share : {row.bainite_fraction, row.martensite, row.retained_austenite,
                                 row.martensite_iteration, row.retained_iteration}) {
        check(share >= 0.0 && share <= 1.0, "a fraction outside 0 to 1");
      }
      check(std::isfinite(row.vmax), "vmax not finite");
      check(!is_result(row.ms_status) || std::isfinite(row.ms_C),
            "an Ms that is a result not finite");
    }
  }
}

}  // namespace

void history_file(std::span<const std::uint8_t> data) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  const std::int32_t lines =
      static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::size_t columns = 0;
  const WholeRead whole = read_all(text, static_cast<std::size_t>(-1), columns);
  if (whole.fault) {
    check(whole.fault->line >= 1 && whole.fault->line <= lines, "a fault off the file");
    check(one_line(whole.fault->message), "a fault not on one line");
    check(whole.partial.size() < std::max<std::size_t>(columns, 1), "a partial row too long");
  }
  if (columns == 0) {
    return;
  }
  check(columns <= kMaxHistories, "more histories than a file may hold");

  // Rows in file order, times finite and never going back, temperatures finite.
  for (std::size_t r = 0; r < whole.times.size(); ++r) {
    check(r == 0 || whole.lines[r] > whole.lines[r - 1], "rows out of order");
    check(std::isfinite(whole.times[r]) && (r == 0 || whole.times[r] >= whole.times[r - 1]),
          "a time not finite or going back");
  }
  check(std::all_of(whole.celsius.begin(), whole.celsius.end(),
                    [](double c) { return std::isfinite(c); }),
        "a temperature not finite");
  check(!whole.fault || whole.lines.empty() || whole.fault->line > whole.lines.back(),
        "a fault before a good row");

  // In chunks of any size, the same rows and the same fault.
  for (const std::size_t values : {std::size_t{1}, std::size_t{3}}) {
    std::size_t again = 0;
    const WholeRead parts = read_all(text, values, again);
    check(again == columns && parts.lines == whole.lines && parts.times == whole.times &&
              parts.celsius == whole.celsius && same_fault(parts.fault, whole.fault) &&
              parts.fault_time == whole.fault_time && parts.partial == whole.partial,
          "a chunked read gave other rows");
  }
  follow(whole, columns);
}

}  // namespace ferrokin::fuzz
