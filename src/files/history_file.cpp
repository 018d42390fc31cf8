/*
 * Turns a CSV text into chunks of times and temperatures, stopping for good at the first fault.
 * The constructor reads the header and fixes the names of the temperature columns. next() then
 * pulls records and hands them to read_row(), which checks them against those names and against
 * the time of the row before. What has to last from one chunk to the next (the last time, the row
 * count, whether the file has ended) sits in State, so a row is judged the same wherever a chunk
 * border falls.
 */
#include "files/history_file.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include <ferrokin/model/text.hpp>

#include "files/csv_reader.hpp"
#include "shared/number_reading.hpp"

namespace ferrokin {
namespace {

constexpr std::string_view kTimeColumn = "time_s";

// A field that reads as a number but not a finite one ("inf", "nan",
// "1e999"), as against text that is no number at all.
bool non_finite_number(std::string_view text) {
  // std::from_chars takes no leading plus sign, so it is dropped here; "+inf" is then still known
  // as a number that is not finite.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used up: "1e999" ends at its last character with result_out_of_range
  // and passes, while "nanx" leaves an "x" over and does not.
  return end == text.data() + text.size() && !text.empty() &&
         (error == std::errc() || error == std::errc::result_out_of_range);
}

// The header's temperature columns, or why it is refused.
std::optional<HistoryFault> read_header(const CsvRecord& record, std::vector<std::string>& names) {
  if (!record.fault.empty()) {
    return HistoryFault{record.line, "", record.fault};
  }
  // The 1 added is for time_s. The test comes before the names are copied, so an oversized header
  // costs no further work.
  if (record.fields.size() > kMaxHistories + 1) {
    return HistoryFault{record.line, "",
                        std::to_string(record.fields.size() - 1) +
                            " temperature columns, more than the " + std::to_string(kMaxHistories) +
                            " histories a file may hold"};
  }
  std::vector<std::string> all;
  std::unordered_set<std::string_view> seen;  // of `all`, whose strings stay where they are
  // `seen` depends on this: were `all` to grow and move, short names stored inside the string
  // objects would move too and leave the views dangling.
  all.reserve(record.fields.size());
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    const std::string_view name = column_name(record, i);
    if (name.empty()) {
      return HistoryFault{record.line, "",
                          "column " + std::to_string(i + 1) +
                              " has no name (every history is known by its column's name)"};
    }
    if (name.find('\0') != std::string_view::npos) {
      return HistoryFault{record.line, std::string(name), "the name holds a NUL byte"};
    }
    if (i == 0 && name != kTimeColumn) {
      return HistoryFault{record.line, std::string(name),
                          "the first column must be time_s (then one temperature column in C "
                          "per history)"};
    }
    if (seen.count(name) != 0) {
      return HistoryFault{record.line, std::string(name), "named twice"};
    }
    all.emplace_back(name);
    seen.insert(all.back());
  }
  if (all.size() < 2) {
    return HistoryFault{record.line, "",
                        "no temperature column after time_s (one in C per history)"};
  }
  // With time_s left out, names[k] belongs to field k + 1 of a row; read_row() relies on that
  // shift.
  names.assign(all.begin() + 1, all.end());
  return std::nullopt;
}

}  // namespace

std::string fault_text(const HistoryFault& fault) {
  std::string text = std::to_string(fault.line) + ": ";
  if (!fault.column.empty()) {
    text += "column " + field_for_message(fault.column) + ": ";
  }
  return text + fault.message;
}

struct HistoryReader::State {
  explicit State(std::istream& in) : csv(in, kMaxHistoryRowBytes) {}

  // Reads one record into the chunk: a row, or the fault that ends the file.
  void read_row(const CsvRecord& record, HistoryChunk& chunk);

  CsvReader csv;
  std::vector<std::string> names;  // the temperature columns
  std::optional<HistoryFault> refused;
  bool ended = false;
  std::int64_t rows = 0;
  std::int32_t last_line = 1;
  double last_time = 0.0;
};

void HistoryReader::State::read_row(const CsvRecord& record, HistoryChunk& chunk) {
  const std::size_t columns = names.size() + 1;
  auto name_of = [&](std::size_t field) {
    return field == 0 ? std::string(kTimeColumn) : names[field - 1];
  };
  // A `field` at or past `columns` stands for the whole row and leaves the column name empty;
  // kWholeRecord, the largest size_t, falls there as well.
  auto fail = [&](std::size_t field, std::string message) {
    chunk.fault =
        HistoryFault{record.line, field < columns ? name_of(field) : "", std::move(message)};
    ended = true;
  };
  if (!record.fault.empty()) {
    fail(record.fault_field, record.fault);
    chunk.partial.clear();
    return;
  }
  if (record.fields.size() != columns) {
    fail(columns, std::to_string(record.fields.size()) + " fields where the header names " +
                      std::to_string(columns));
    return;
  }
  double time = 0.0;
  // The temperatures gather in `partial` and join `celsius` only once the whole row is good, so
  // `celsius` holds complete rows alone. With the header time_s,a,b,c and the row 5,900,x,800 the
  // fault names b, fault_time is 5 and `partial` keeps 900.
  for (std::size_t i = 0; i < columns; ++i) {
    const std::string_view text = trimmed(record.fields[i]);
    std::optional<double> value = parse_finite(text);
    if (!value) {
      fail(i, text.empty()              ? std::string("no value")
              : non_finite_number(text) ? field_for_message(text) + " is not finite"
                                        : field_for_message(text) + " is not a number");
    } else if (i == 0 && rows > 0 && *value < last_time) {
      // Equal times pass. The first row has nothing to be compared with, so it may lie below 0,
      // the initial last_time.
      fail(i, "the time " + shortest_text(*value) + " s goes back before " +
                  shortest_text(last_time) + " s");
    }
    if (chunk.fault) {
      if (i > 0) {
        chunk.fault_time = time;
      } else {
        chunk.partial.clear();
      }
      return;
    }
    if (i == 0) {
      time = *value;
    } else {
      chunk.partial.push_back(*value);
    }
  }
  chunk.lines.push_back(record.line);
  chunk.times.push_back(time);
  chunk.celsius.insert(chunk.celsius.end(), chunk.partial.begin(), chunk.partial.end());
  chunk.partial.clear();
  last_time = time;
  ++rows;
}

HistoryReader::HistoryReader(std::istream& in) : state_(std::make_unique<State>(in)) {
  State& s = *state_;
  CsvRecord record;
  if (!s.csv.next(record)) {
    const std::int32_t open = s.csv.unterminated_quote_line();
    s.refused = HistoryFault{
        open != 0 ? open : 1, "",
        open != 0 ? "a quoted field is not closed" : "no header row (the file holds no record)"};
  } else {
    s.last_line = record.line;
    s.refused = read_header(record, s.names);
  }
  // With `ended` set, next() gives false without reading on.
  if (s.refused) {
    s.names.clear();
    s.ended = true;
  }
}

HistoryReader::~HistoryReader() = default;

const std::optional<HistoryFault>& HistoryReader::refused() const {
  return state_->refused;
}

const std::vector<std::string>& HistoryReader::columns() const {
  return state_->names;
}

bool HistoryReader::next(HistoryChunk& chunk, std::size_t max_values) {
  State& s = *state_;
  chunk.lines.clear();
  chunk.times.clear();
  chunk.celsius.clear();
  chunk.fault.reset();
  chunk.partial.clear();
  // A row counts as its time plus its temperatures: 3 histories and 32768 values give 8192 rows.
  // At least one row is taken, since 100000 columns would otherwise give 0 rows and look like the
  // end of the file.
  const std::size_t max_rows = std::max<std::size_t>(max_values / (s.names.size() + 1), 1);
  CsvRecord record;
  while (!s.ended && chunk.rows() < max_rows) {
    if (!s.csv.next(record)) {
      s.ended = true;
      // Rows already in the chunk stay; the fault comes after them.
      if (s.csv.unterminated_quote_line() != 0) {
        chunk.fault =
            HistoryFault{s.csv.unterminated_quote_line(), "", "a quoted field is not closed"};
        s.last_line = chunk.fault->line;
      }
      break;
    }
    s.last_line = record.line;
    s.read_row(record, chunk);
  }
  // A chunk with a fault and no rows still counts, or the fault would be lost. The end shows on
  // the call after.
  return chunk.rows() > 0 || chunk.fault.has_value();
}

std::int64_t HistoryReader::rows_read() const {
  return state_->rows;
}

std::int32_t HistoryReader::last_line() const {
  return state_->last_line;
}

std::int64_t HistoryReader::bytes_read() const {
  return state_->csv.bytes_read();
}

}  // namespace ferrokin
