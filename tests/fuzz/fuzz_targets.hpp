#pragma once

// The bodies of the fuzz targets, shared by the libFuzzer programs and by the
// replay of their seed corpora among the ordinary tests. Each takes any bytes
// and throws FuzzFinding when a check on what the program did fails; anything
// else escaping is a finding too.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace ferrokin::fuzz {

class FuzzFinding : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The console reader on any bytes: every kind of read in turn until the input
// ends, and the same bytes answered through reed and bound.
void console_reader(std::span<const std::uint8_t> data);

// One layout the program writes, chosen by the first byte, rendered with values
// taken from the following bytes (any doubles, non-finite ones included); the
// same values also as a free-form record. Every field is checked against its
// rendering rule.
void record_writer(std::span<const std::uint8_t> data);

// Any bytes as the text of a layout, parsed at run time: rejected naming the
// layout, or read the same as the text without its blanks outside literals, its
// literals pieces of its text, rendered field by field by its rules.
void layout_text(std::span<const std::uint8_t> data);

// One whole run in process in a scratch folder. The input is split as
//   edition byte (even: ferrokin3, odd: ferrokin4), console bytes,
//   and optionally the separator "\0\0" followed by the bytes of "cooling";
// without the separator there is no "cooling" file.
void whole_run(std::span<const std::uint8_t> data);

// The batch file reader of `ferrokin` on any bytes as the file: refused whole,
// or good rows within every limit and faults on one line each, in file order;
// read in chunks, the same rows and faults; the good rows' ids read back from
// the result file as they were.
void batch_file(std::span<const std::uint8_t> data);

// The history file reader of `ferrokin path` on any bytes as the file:
// refused at its header, or rows in file order with finite times that never
// go back and finite temperatures, one per column, up to a fault on one line;
// read in chunks of any size, the same rows and fault. The first rows of the
// first histories, followed through the model, give states within their
// bounds or a refusal on one line.
void history_file(std::span<const std::uint8_t> data);

// The command line of `ferrokin` on any argument vector (the bytes split at
// NUL bytes, every '/' made '_' so that each name stays in a scratch working
// folder), run in process: status 0, 1 or 2, every message one line of
// ferrokin's, a command-line fault with no output and no file touched, no
// temporary file left behind.
void command_line(std::span<const std::uint8_t> data);

// Builds a whole-run input from its parts, the inverse of the split above.
std::string whole_run_input(int edition, const std::string& console, const std::string* cooling);

}  // namespace ferrokin::fuzz
