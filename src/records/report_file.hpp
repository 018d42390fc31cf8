#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "records/record_sink.hpp"

namespace ferrokin {

// An output file of the run ("out" or "ruf"), followed through a symbolic link
// of that name. Opening creates the file if it is missing but does not empty it
// and does not wait: a named pipe that no program reads is refused. The file is
// locked for the whole run (an advisory lock, as flock takes it) so that a
// second run in the same folder is refused instead of mixing its records in.
//
// The first record empties a regular file in place and is written at once, so
// a file that takes nothing ends the run there; later records are gathered and
// written in large blocks, the last at close. A file that gets no record keeps
// what it held. Every write and the close are checked: a failure ends the run
// with an error naming the file, and the file is not written again.
class ReportFile final : public RecordSink {
 public:
  explicit ReportFile(std::filesystem::path path);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  // Records not yet written by close() are dropped.
  ~ReportFile() override;

  void put(std::string_view records) override;

  // Writes the records still gathered and closes the file.
  void close();

 private:
  void write_all(std::string_view bytes);
  [[noreturn]] void fail(const char* what, int error);
  [[noreturn]] void fail_because(const char* what, const std::string& why);

  std::filesystem::path path_;
  int fd_ = -1;
  bool regular_ = false;
  bool pipe_ = false;
  bool replaced_ = false;
  std::string gathered_;
};

}  // namespace ferrokin
