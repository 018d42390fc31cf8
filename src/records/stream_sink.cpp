/*
 * Passes records to an output stream and checks it after each write or flush. The first failure is
 * remembered before Error is thrown, so later calls return quietly.
 */
#include "records/stream_sink.hpp"
#include "shared/program_errors.hpp"

#include <ferrokin/model/error.hpp>

namespace ferrokin {

void StreamSink::put(std::string_view records) {
  if (failed_) {
    return;
  }
  stream_->write(records.data(), static_cast<std::streamsize>(records.size()));
  check();
}

void StreamSink::flush() {
  if (failed_) {
    return;
  }
  stream_->flush();
  check();
}

void StreamSink::check() {
  if (!*stream_) {
    failed_ = true;
    throw Error(program_error::file_error, "StreamSink", "cannot write to " + name_);
  }
}

}  // namespace ferrokin
