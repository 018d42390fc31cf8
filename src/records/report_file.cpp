#include "records/report_file.hpp"

#include <cerrno>
#include <system_error>

#include <ferrokin/error.hpp>

namespace ferrokin {

ReportFile::ReportFile(std::filesystem::path path) : path_(std::move(path)) {
  errno = 0;
  stream_.open(path_, std::ios::out | std::ios::app);  // created, not emptied
  if (!stream_) {
    fail("cannot create");
  }
}

void ReportFile::put(std::string_view records) {
  if (!replaced_) {
    stream_.close();
    errno = 0;
    stream_.open(path_, std::ios::out | std::ios::trunc);
    if (!stream_) {
      fail("cannot write");
    }
    replaced_ = true;
  }
  errno = 0;
  stream_.write(records.data(), static_cast<std::streamsize>(records.size()));
  stream_.flush();
  if (!stream_) {
    fail("cannot write");
  }
}

void ReportFile::close() {
  if (!stream_.is_open()) {
    return;
  }
  errno = 0;
  stream_.close();
  if (!stream_) {
    fail("cannot close");
  }
}

void ReportFile::fail(const char* what) const {
  std::string message = std::string(what) + " file \"" + path_.filename().string() + "\"";
  if (errno != 0) {
    message += ": " + std::error_code(errno, std::generic_category()).message();
  }
  throw Error(ErrorKind::file_error, "ReportFile", message);
}

}  // namespace ferrokin
