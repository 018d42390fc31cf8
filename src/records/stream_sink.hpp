#pragma once

#include <ostream>
#include <string>

#include "records/record_sink.hpp"

namespace ferrokin {

// Records onto an open stream (the console). Each write is flushed at once so a
// prompt is visible before its answer is read; a write that fails ends the run.
class StreamSink final : public RecordSink {
 public:
  StreamSink(std::ostream& stream, std::string name) : stream_(&stream), name_(std::move(name)) {}

  void put(std::string_view records) override;

 private:
  std::ostream* stream_;
  std::string name_;
};

}  // namespace ferrokin
