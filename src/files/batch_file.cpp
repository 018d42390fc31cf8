/*
 * Turns a CSV table of steels into checked steels and faults, chunk by chunk, and writes the
 * computed results as CSV. Constructing a BatchReader consumes the header, which fixes the meaning
 * of the fields in later rows; next then reads rows, and a bad row becomes a fault without
 * stopping those after it. read_batch collects all chunks in memory, while stream_batch computes
 * and writes one chunk before reading another. A refused header leaves the reader ended, so both
 * then meet no rows.
 */
#include "files/batch_file.hpp"

#include <algorithm>
#include <array>

#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include "files/csv_reader.hpp"
#include "shared/measured_summary.hpp"
#include "shared/number_reading.hpp"

namespace ferrokin {
namespace {

enum class Column { id, content, grain_size, measured_ms, measured_bs };

// A column that is not required may be left out of the header; a cell of it
// may be left empty: an alloying element's content is then 0 wt%, a measured
// temperature is then not compared.
struct ColumnName {
  std::string_view name;
  Column column;
  // Null for the other columns; read_row dereferences it only for contents.
  const CompositionLimit* limit;  // for contents
  bool required;
};

// One static table, so the address of an entry identifies a column: headers store these pointers
// and are searched by comparing them.
const std::array<ColumnName, 11>& column_names() {
  static const std::array<ColumnName, 11> names{{
      {"id", Column::id, nullptr, true},
      {"C", Column::content, &kCompositionLimits[0], true},
      {"Si", Column::content, &kCompositionLimits[1], false},
      {"Mn", Column::content, &kCompositionLimits[2], false},
      {"Ni", Column::content, &kCompositionLimits[3], false},
      {"Mo", Column::content, &kCompositionLimits[4], false},
      {"Cr", Column::content, &kCompositionLimits[5], false},
      {"V", Column::content, &kCompositionLimits[6], false},
      {"grain_size", Column::grain_size, nullptr, true},
      {"measured_Ms_C", Column::measured_ms, nullptr, false},
      {"measured_Bs_C", Column::measured_bs, nullptr, false},
  }};
  return names;
}

// The header's columns in file order.
using Header = std::vector<const ColumnName*>;

// A record that is no CSV, with the column it concerns where there is one.
std::string record_fault(const CsvRecord& record, const Header& header) {
  if (record.fault_field == CsvRecord::kWholeRecord) {
    return record.fault;
  }
  // While the header itself is being read no columns are known yet, so the position is given
  // instead, counted from 1: fault_field 2 gives "field 3".
  if (record.fault_field < header.size()) {
    return std::string(header[record.fault_field]->name) + ": " + record.fault;
  }
  return "field " + std::to_string(record.fault_field + 1) + ": " + record.fault;
}

// The header's columns, or the reason it is refused.
std::optional<std::string> read_header(const CsvRecord& record, Header& header) {
  if (!record.fault.empty()) {
    return record_fault(record, header);
  }
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    const std::string_view name = column_name(record, i);
    const auto& names = column_names();
    const auto known = std::find_if(names.begin(), names.end(),
                                    [&](const ColumnName& c) { return c.name == name; });
    if (known == names.end()) {
      // A spreadsheet saved where the decimal separator is a comma separates
      // its fields by semicolons: the whole header is then one field.
      const std::string hint =
          record.fields.size() == 1 && name.find(';') != std::string_view::npos
              ? "; the header holds semicolons but no comma: fields are separated by commas "
                "here, so save the file as comma-separated CSV with a decimal point"
              : "";
      return "unknown column " + field_for_message(name) +
             " (the columns are id, C, grain_size, and optionally Si, Mn, Ni, Mo, Cr, V, "
             "measured_Ms_C, measured_Bs_C" +
             hint + ")";
    }
    if (std::find(header.begin(), header.end(), &*known) != header.end()) {
      return "column " + field_for_message(name) + " named twice";
    }
    header.push_back(&*known);
  }
  // Can be judged only after the whole header is read, as the columns may come in any order.
  for (const ColumnName& c : column_names()) {
    if (c.required && std::find(header.begin(), header.end(), &c) == header.end()) {
      return "no column " + field_for_message(c.name);
    }
  }
  return std::nullopt;
}

std::optional<std::string> measured_fault(const ColumnName& c, double value) {
  if (value >= kLowestMeasuredCelsius && value <= kHighestCelsius) {
    return std::nullopt;
  }
  return std::string(c.name) + ": " + shortest_text(value) + " C lies outside " +
         shortest_text(kLowestMeasuredCelsius) + " to " + shortest_text(kHighestCelsius) + " C";
}

// One row as a steel, or the reason it is left out.
std::optional<std::string> read_row(const Header& header, const CsvRecord& record,
                                    BatchSteel& steel) {
  if (!record.fault.empty()) {
    return record_fault(record, header);
  }
  // This equality lets the loop below index the record by header position; a shorter row would
  // otherwise be read past its end.
  if (record.fields.size() != header.size()) {
    return std::to_string(record.fields.size()) + " fields where the header names " +
           std::to_string(header.size());
  }
  for (std::size_t i = 0; i < header.size(); ++i) {
    const ColumnName& c = *header[i];
    const std::string_view text = trimmed(record.fields[i]);
    if (c.column == Column::id) {
      if (text.empty()) {
        return std::string("no id");
      }
      if (text.find('\0') != std::string_view::npos) {
        return "id: " + field_for_message(text) + " holds a NUL byte";
      }
      steel.id = std::string(text);
      continue;
    }
    if (text.empty()) {
      if (c.required) {
        return "no value for " + std::string(c.name);
      }
      continue;  // a content of 0 wt% (as the steel starts), or nothing measured
    }
    const std::optional<double> value = parse_finite(text);
    if (!value) {
      return std::string(c.name) + ": " + field_for_message(text) + " is not a number";
    }
    switch (c.column) {
      case Column::content:
        // The limit's member pointer selects the element's field, so the seven content columns
        // share this case.
        steel.steel.composition.*(c.limit->field) = *value;
        break;
      case Column::grain_size:
        steel.steel.grain_size = *value;
        break;
      case Column::measured_ms:
        steel.measured_ms_C = value;
        break;
      case Column::measured_bs:
        steel.measured_bs_C = value;
        break;
      // Not reached: ids were handled before the text was parsed as a number.
      case Column::id:
        break;
    }
    // The value is already stored when its range is tested; the caller drops the whole steel when
    // a fault is returned.
    if (c.column == Column::measured_ms || c.column == Column::measured_bs) {
      if (auto fault = measured_fault(c, *value)) {
        return fault;
      }
    }
  }
  // Comes last because it judges the steel as a whole, with contents that were left out still at
  // their starting 0 wt%.
  return steel_fault(steel.steel);
}

}  // namespace

// What the reader carries between calls. Once ended is true it is not reset, and next yields
// nothing more; refused is set only during construction.
struct BatchReader::State {
  explicit State(std::istream& in) : csv(in) {}

  CsvReader csv;
  Header header;
  std::optional<BatchFault> refused;
  bool has_measured_ms = false;
  bool has_measured_bs = false;
  std::vector<std::string> absent_contents;
  bool ended = false;
};

BatchReader::BatchReader(std::istream& in) : state_(std::make_unique<State>(in)) {
  State& s = *state_;
  CsvRecord record;
  if (!s.csv.next(record)) {
    const std::int32_t open = s.csv.unterminated_quote_line();
    s.refused =
        BatchFault{open != 0 ? open : 1, open != 0 ? "a quoted field is not closed"
                                                   : "no header row (the file holds no record)"};
  } else if (auto fault = read_header(record, s.header)) {
    s.refused = BatchFault{record.line, *fault};
  }
  if (s.refused) {
    // read_header may have failed after adding some columns; clearing them keeps the measured
    // flags false for a refused file, and ended makes next return false.
    s.header.clear();
    s.ended = true;
  }
  for (const ColumnName* c : s.header) {
    s.has_measured_ms = s.has_measured_ms || c->column == Column::measured_ms;
    s.has_measured_bs = s.has_measured_bs || c->column == Column::measured_bs;
  }
  if (!s.refused) {
    for (const ColumnName& c : column_names()) {
      if (c.column == Column::content &&
          std::find(s.header.begin(), s.header.end(), &c) == s.header.end()) {
        s.absent_contents.emplace_back(c.name);
      }
    }
  }
}

const std::vector<std::string>& BatchReader::absent_contents() const {
  return state_->absent_contents;
}

std::optional<std::string> absent_contents_note(const std::vector<std::string>& absent) {
  if (absent.empty()) {
    return std::nullopt;
  }
  std::string names;
  for (std::size_t i = 0; i < absent.size(); ++i) {
    // The last of several names is joined by "and", those between by commas: Mn, Ni, V gives "Mn,
    // Ni and V". The first name has no joiner.
    names += (i == 0 ? "" : i + 1 == absent.size() ? " and " : ", ") + absent[i];
  }
  return "no column " + names + ": " +
         (absent.size() == 1 ? "its content is" : "their contents are") +
         " taken as 0 wt% in every steel";
}

// Defined here because destroying the unique_ptr needs State to be a complete type, which the
// definition above makes it.
BatchReader::~BatchReader() = default;

const std::optional<BatchFault>& BatchReader::refused() const {
  return state_->refused;
}

bool BatchReader::has_measured_ms() const {
  return state_->has_measured_ms;
}

bool BatchReader::has_measured_bs() const {
  return state_->has_measured_bs;
}

bool BatchReader::next(BatchChunk& chunk, std::size_t max_rows) {
  State& s = *state_;
  chunk.steels.clear();
  chunk.faults.clear();
  std::size_t id_bytes = 0;
  CsvRecord record;
  // Faults count towards the row limit, but only ids of accepted steels towards the byte limit.
  // The byte limit is tested before a row is read, so the last id may overshoot it. A max_rows of
  // 0 is taken as 1; otherwise the chunk would stay empty and the file would seem to have ended.
  while (!s.ended &&
         chunk.steels.size() + chunk.faults.size() < std::max<std::size_t>(max_rows, 1) &&
         id_bytes < kBatchChunkIdBytes) {
    if (!s.csv.next(record)) {
      s.ended = true;
      if (s.csv.unterminated_quote_line() != 0) {
        chunk.faults.push_back({s.csv.unterminated_quote_line(),
                                "a quoted field is not closed; the rest of the file is not read"});
      }
      break;
    }
    // A new steel for each row, so that values of the previous one cannot show through empty
    // cells.
    BatchSteel steel;
    steel.line = record.line;
    if (auto fault = read_row(s.header, record, steel)) {
      chunk.faults.push_back({record.line, std::move(*fault)});
    } else {
      id_bytes += steel.id.size();
      chunk.steels.push_back(std::move(steel));
    }
  }
  // True also for a last, partly filled chunk and for one that holds only faults; the call after
  // the last chunk finds nothing and returns false.
  return !chunk.steels.empty() || !chunk.faults.empty();
}

BatchInput read_batch(std::string_view text) {
  TextBuffer buffer(text);
  std::istream in(&buffer);
  BatchReader reader(in);
  BatchInput input;
  input.refused = reader.refused();
  input.has_measured_ms = reader.has_measured_ms();
  input.has_measured_bs = reader.has_measured_bs();
  input.absent_contents = reader.absent_contents();
  BatchChunk chunk;
  // next clears the chunk at its start, so the moved-from elements left in it are not reused.
  while (reader.next(chunk)) {
    std::move(chunk.steels.begin(), chunk.steels.end(), std::back_inserter(input.steels));
    std::move(chunk.faults.begin(), chunk.faults.end(), std::back_inserter(input.faults));
  }
  return input;
}

void write_batch_csv(std::ostream& out, const BatchInput& input,
                     const std::vector<BatchResult>& results, const BatchOptions& options) {
  write_csv(out, batch_table(input.steels, results, input.has_measured_ms || input.has_measured_bs,
                             options));
}

std::optional<std::string> batch_summary(const BatchInput& input,
                                         const std::vector<BatchResult>& results) {
  if (!input.has_measured_ms && !input.has_measured_bs) {
    return std::nullopt;
  }
  return measured_summary(input.steels, results);
}

// on_fault must hold a callable, since it is called unchecked; on_chunk may be empty. Totals are
// cumulative: 2500 good rows with chunk_rows 1000 are reported as 1000, 2000 and 2500 steels,
// unless the id bytes close a chunk sooner.
BatchTotals stream_batch(BatchReader& reader, std::int32_t threads, std::ostream& out,
                         const std::function<void(const BatchFault&)>& on_fault,
                         std::size_t chunk_rows,
                         const std::function<void(const BatchTotals&)>& on_chunk,
                         const BatchOptions& options) {
  // Settled once for the whole output, so that the header and the rows of every chunk are built
  // with the same choice of columns.
  const bool measured = reader.has_measured_ms() || reader.has_measured_bs();
  write_csv(out, batch_table({}, {}, measured, options));  // the header alone
  BatchTotals totals;
  MeasuredSummary summary;
  BatchChunk chunk;
  // A failed output stream ends the loop, which spares computing results that could not be
  // written.
  while (out && reader.next(chunk, chunk_rows)) {
    for (const BatchFault& fault : chunk.faults) {
      on_fault(fault);
    }
    const std::vector<BatchResult> results = batch(chunk.steels, threads, options);
    write_csv_rows(out, batch_table(chunk.steels, results, measured, options));
    summary.add(chunk.steels, results);
    totals.steels += static_cast<std::int64_t>(chunk.steels.size());
    totals.faults += static_cast<std::int64_t>(chunk.faults.size());
    if (on_chunk) {
      on_chunk(totals);
    }
  }
  if (measured) {
    totals.summary = summary.text();
  }
  return totals;
}

}  // namespace ferrokin
