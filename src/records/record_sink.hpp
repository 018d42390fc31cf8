#pragma once

#include <string_view>

namespace ferrokin {

// Where rendered records go: console, report file, trace file, or nowhere.
// `put` receives one or more complete records, each ending with a line feed;
// a sink may hold them back until `flush`.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void put(std::string_view records) = 0;
  virtual void flush() {}
};

// Discards everything (a calculation whose trace nobody reads).
class NullSink final : public RecordSink {
 public:
  void put(std::string_view) override {}
};

}  // namespace ferrokin
