#include "records/stream_sink.hpp"

#include <ferrokin/error.hpp>

namespace ferrokin {

void StreamSink::put(std::string_view records) {
  stream_->write(records.data(), static_cast<std::streamsize>(records.size()));
  stream_->flush();
  if (!*stream_) {
    throw Error(ErrorKind::file_error, "StreamSink", "cannot write to " + name_);
  }
}

}  // namespace ferrokin
