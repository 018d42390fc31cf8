#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace ferrokin {

// How an input file may be, and how the messages about it name it.
struct InputRules {
  // Only a regular file: a named pipe, a device or a socket is refused, and
  // opening never waits for a pipe's writer. Otherwise anything but a folder
  // is read, pipes included (a shell's `<(...)`, /dev/stdin).
  bool regular_only = false;
  // The file in a message, e.g. `cooling schedule file "cooling"` or
  // `'steels.csv'`: "cannot <verb> <description>: <reason>".
  std::string description;
  // The verb of a failure to open.
  std::string_view open_verb = "read";
  // Why a folder is refused.
  std::string_view folder_reason = "it is a folder";
};

// A file opened for reading as a stream. A regular file is read as long as it
// was when it was opened, so that what a run appends to it meanwhile (its own
// output sent to the same file) is never read back; one that was empty then
// (or a file of the system's, which shows size 0) is read to its end. Opening
// and reading failures throw Error (file_error).
class InputFile {
 public:
  InputFile(const std::filesystem::path& path, InputRules rules);
  // Anything but a folder, named in quotes: "cannot read 'NAME': reason".
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::istream& stream();

 private:
  struct Open;
  std::unique_ptr<Open> open_;
};

}  // namespace ferrokin
