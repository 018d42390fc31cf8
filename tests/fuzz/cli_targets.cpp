// The fuzz targets of the companion program `ferrokin`: its batch file reader
// and its whole command line.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <ferrokin/model/limits.hpp>

#include "cli/ferrokin_cli.hpp"
#include "files/batch_file.hpp"
#include "files/csv_reader.hpp"
#include "fuzz/fuzz_targets.hpp"
#include "fuzz/scratch_folder.hpp"

namespace ferrokin::fuzz {
namespace {

namespace fs = std::filesystem;

// Ends the target at the first rule that fails: the exception leaves through it, so nothing after
// the check runs.
void check(bool ok, const char* what) {
  if (!ok) {
    throw FuzzFinding(what);
  }
}

std::string_view as_text(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// A message fit for one line of standard error.
bool one_line(std::string_view message) {
  // An empty message fails as well. The cast matters where char is signed: bytes from 0x80 up
  // would otherwise be negative and count as control characters.
  return !message.empty() && std::none_of(message.begin(), message.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20;
  });
}

// Compares the numbers exactly, without tolerance, because both reads start from the same text.
// Measured values that are absent on both sides compare equal.
bool same_steel(const BatchSteel& a, const BatchSteel& b) {
  const AlloyComposition& x = a.steel.composition;
  const AlloyComposition& y = b.steel.composition;
  return a.line == b.line && a.id == b.id && x.carbon == y.carbon && x.silicon == y.silicon &&
         x.manganese == y.manganese && x.nickel == y.nickel && x.molybdenum == y.molybdenum &&
         x.chromium == y.chromium && x.vanadium == y.vanadium &&
         a.steel.grain_size == b.steel.grain_size && a.measured_ms_C == b.measured_ms_C &&
         a.measured_bs_C == b.measured_bs_C;
}

// An absent value passes. A NaN does not, since it fails both comparisons.
bool measured_in_range(const std::optional<double>& value) {
  return !value || (*value >= kLowestMeasuredCelsius && *value <= kHighestCelsius);
}

}  // namespace

// Takes the read of the whole text as the reference: its rows are checked by themselves, then
// against a read in chunks, then by way of a written result file. A refused text has no rows and
// ends after the first step.
void batch_file(std::span<const std::uint8_t> data) {
  const std::string_view text = as_text(data);
  const BatchInput whole = read_batch(text);
  // One more than the line ends, so both "a\nb" and "a\n" count 2; the last line may be empty.
  const std::int32_t lines =
      static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (whole.refused) {
    check(whole.steels.empty() && whole.faults.empty(), "rows of a refused file");
    check(whole.refused->line >= 1 && whole.refused->line <= lines, "a refusal off the file");
    check(one_line(whole.refused->message), "a refusal not on one line");
    return;
  }

  // Good rows: every value within its limits, ids as a result file can hold them.
  std::int32_t last = 0;
  for (const BatchSteel& steel : whole.steels) {
    // Strictly rising from 0, so a line gives at most one good row and the first possible number
    // is 1.
    check(steel.line > last && steel.line <= lines, "good rows out of order or off the file");
    last = steel.line;
    check(!steel_fault(steel.steel), "a steel outside its limits accepted");
    check(measured_in_range(steel.measured_ms_C) && measured_in_range(steel.measured_bs_C),
          "a measured temperature outside its range accepted");
    // Emptiness is tested first, because front() and back() need at least one character.
    check(!steel.id.empty() && steel.id.find('\0') == std::string::npos &&
              std::string_view(" \t").find(steel.id.front()) == std::string_view::npos &&
              std::string_view(" \t").find(steel.id.back()) == std::string_view::npos,
          "an id empty, untrimmed or holding a NUL byte");
  }
  // Good rows and faults are two separate sequences over the same lines, so the faults start again
  // from 0.
  last = 0;
  for (const BatchFault& fault : whole.faults) {
    // Equal numbers pass here, unlike for good rows: several faults may lie on one line.
    check(fault.line >= last && fault.line <= lines, "faults out of order or off the file");
    last = fault.line;
    check(one_line(fault.message), "a fault not on one line");
  }

  // In chunks of three rows, the same rows and faults.
  std::istringstream in{std::string(text)};
  BatchReader reader(in);
  BatchChunk chunk;
  std::size_t steels = 0;
  std::size_t faults = 0;
  while (reader.next(chunk, 3)) {
    // Rows and faults count together, and one entry more than the three asked for is allowed.
    check(chunk.steels.size() + chunk.faults.size() <= 4, "a chunk larger than asked for");
    for (const BatchSteel& steel : chunk.steels) {
      // The index is tested before it is used, so a surplus row is reported instead of being
      // looked up past the end.
      check(steels < whole.steels.size() && same_steel(steel, whole.steels[steels++]),
            "a chunked read gave other steels");
    }
    for (const BatchFault& fault : chunk.faults) {
      check(faults < whole.faults.size() && fault.line == whole.faults[faults].line &&
                fault.message == whole.faults[faults].message,
            "a chunked read gave other faults");
      // Moved on outside the check, which uses the index twice.
      ++faults;
    }
  }
  // The loops above catch surplus or differing entries; missing ones show only in these totals.
  check(steels == whole.steels.size() && faults == whole.faults.size(), "a chunked read lost rows");

  // The ids come back from the result file as they were read.
  std::ostringstream out;
  // Default results will do, one for each steel, since only the record count and the ids are
  // compared.
  write_batch_csv(out, whole, std::vector<BatchResult>(whole.steels.size()));
  const CsvText written = read_csv(out.str());
  // The one record more than there are steels is the heading, hence the i + 1 below.
  check(written.unterminated_quote_line == 0 && written.records.size() == whole.steels.size() + 1,
        "the result file does not read back record for record");
  for (std::size_t i = 0; i < whole.steels.size(); ++i) {
    const CsvRecord& record = written.records[i + 1];
    check(record.fault.empty() && !record.fields.empty() && record.fields[0] == whole.steels[i].id,
          "an id written that does not read back");
  }
}

namespace {

// The files the command lines may name, laid afresh for every run.
constexpr const char* kSteels =
    "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Ms_C\n"
    "a,0.4,0,2,0,0,0,0,50,300\n"
    "b,0.4,0,x,0,0,0,0,50,\n"
    "c,0.2,1.5,1.5,0,0.3,0,0,30,\n";
constexpr const char* kOld = "left as it was";
// Two histories, for `path`.
constexpr const char* kHistory = "time_s,a,b\n0,850,850\n10,600,700\n30,300,450\n60,20,200\n";

// Empties the folder and lays the files.
void lay_files(const ScratchFolder& folder) {
  // Emptied first, or files written by an earlier run would appear in this run's listing.
  folder.empty();
  // Each stream is a temporary, so its file is closed by the end of the statement. Binary mode
  // keeps the bytes equal to the constants they are compared with later.
  std::ofstream(folder.path() / "steels.csv", std::ios::binary) << kSteels;
  std::ofstream(folder.path() / "old.csv", std::ios::binary) << kOld;
  std::ofstream(folder.path() / "history.csv", std::ios::binary) << kHistory;
}

// Sorted, because a directory iterator gives no fixed order and two listings are compared as they
// stand.
std::vector<std::string> listing(const ScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the name has the form of an output's temporary file, NAME.XXXXXX.part.
bool temporary_name(const std::string& name) {
  const std::size_t n = name.size();
  // The length test also keeps the indexes in range and demands at least one character of NAME.
  // For "out.csv.a1B2c3.part" n is 19: the dot is at 7, the six characters are at 8 to 13 and
  // ".part" starts at 14.
  return n > 12 && name.compare(n - 5, 5, ".part") == 0 && name[n - 12] == '.' &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(n - 11),
                     name.begin() + static_cast<std::ptrdiff_t>(n - 5),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Arguments after the program's name: the loop stops once args holds 65 strings, and the bytes
// left over are ignored.
constexpr std::size_t kMaxArguments = 64;

}  // namespace

void command_line(std::span<const std::uint8_t> data) {
  // The runs' working folder: the target changes into it for each run and back.
  static const ScratchFolder folder("cli-fuzz");
  lay_files(folder);
  const std::vector<std::string> before = listing(folder);

  // The arguments, split at NUL bytes; a '/' would lead out of the folder.
  std::vector<std::string> args{"ferrokin"};
  std::string_view rest = as_text(data);
  while (!rest.empty() && args.size() <= kMaxArguments) {
    // Without a further NUL, find gives npos and the minimum takes the rest of the text. "a\0\0b"
    // gives "a", an empty argument and "b", while the single NUL at the end of "a\0" adds nothing.
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    std::string arg(rest.substr(0, end));
    std::replace(arg.begin(), arg.end(), '/', '_');
    args.push_back(std::move(arg));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  // `serve` listens until it is stopped, by design, and would hold the run;
  // the server's own tests send it what a client may.
  if (std::find(args.begin() + 1, args.end(), "serve") != args.end()) {
    return;
  }
  // Holds pointers into the strings of args, which must not change until the run has returned.
  std::vector<const char*> argv;
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
  }

  // The working folder belongs to the whole process. It is put back on both ways out, before a
  // check can throw, so that no later run starts in the scratch folder.
  const fs::path started_in = fs::current_path();
  fs::current_path(folder.path());
  std::ostringstream out;
  std::ostringstream err;
  int status = 0;
  try {
    status = cli::run_ferrokin(static_cast<int>(argv.size()), argv.data(), out, err);
  } catch (...) {
    fs::current_path(started_in);
    throw;
  }
  fs::current_path(started_in);

  const std::string errors = err.str();
  check(status == 0 || status == 1 || status == 2, "an exit status other than 0, 1 and 2");
  // The reverse is not asked for: a run with status 0 may still write error lines.
  check(status == 0 || !errors.empty(), "a failure without a message");
  std::istringstream error_lines(errors);
  for (std::string line; std::getline(error_lines, line);) {
    check(line.rfind("ferrokin", 0) == 0 && one_line(line), "an error line not of ferrokin's");
    for (const char* command :
         {"ferrokin", "ferrokin ttt", "ferrokin cct", "ferrokin batch", "ferrokin path"}) {
      check(line.rfind(std::string(command) + ": internal error: ", 0) != 0, "an internal error");
    }
  }
  check(errors.empty() || errors.back() == '\n', "an error line without its line end");
  // Only status 2 promises untouched files. Names and contents are both compared, as a file
  // rewritten in place would leave the listing the same.
  if (status == 2) {
    check(out.str().empty(), "a command-line fault with output");
    check(listing(folder) == before && slurp(folder.path() / "old.csv") == kOld &&
              slurp(folder.path() / "steels.csv") == kSteels &&
              slurp(folder.path() / "history.csv") == kHistory,
          "a command-line fault that touched a file");
  }
  for (const std::string& name : listing(folder)) {
    // A name of this form is excused when an argument spelled it out, since the run may then have
    // been asked to write it.
    check(!temporary_name(name) || std::find(args.begin(), args.end(), name) != args.end(),
          "a temporary file left behind");
  }
}

}  // namespace ferrokin::fuzz
