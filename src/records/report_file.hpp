#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "records/record_sink.hpp"

namespace ferrokin {

// An output file of the run ("out" or "ruf"). Opening creates the file if it is
// missing but does not empty it; the first record replaces the whole content and
// later records are appended, so a file that gets no record keeps what it held.
// Every write is flushed and checked: a file that cannot be created or written
// ends the run with an error naming it.
class ReportFile final : public RecordSink {
 public:
  explicit ReportFile(std::filesystem::path path);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile() override = default;

  void put(std::string_view records) override;

  // Closes the file, reporting a failure of the last buffered write.
  void close();

 private:
  [[noreturn]] void fail(const char* what) const;

  std::filesystem::path path_;
  std::ofstream stream_;
  bool replaced_ = false;
};

}  // namespace ferrokin
