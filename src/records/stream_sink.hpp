#pragma once

#include <ostream>
#include <string>

#include "records/record_sink.hpp"

namespace ferrokin {

// Records onto an open stream (the console), through the stream's buffer. The
// dialogue flushes it before each answer is read, so a prompt is visible before
// its answer is awaited, and at the end of the run. A write or flush that fails
// ends the run; after that the stream is not written again.
class StreamSink final : public RecordSink {
 public:
  StreamSink(std::ostream& stream, std::string name) : stream_(&stream), name_(std::move(name)) {}

  void put(std::string_view records) override;
  void flush() override;

 private:
  void check();

  std::ostream* stream_;
  std::string name_;
  bool failed_ = false;
};

}  // namespace ferrokin
