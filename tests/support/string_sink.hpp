#pragma once

#include <string>
#include <string_view>

#include "records/record_sink.hpp"

namespace ferrokin::testing {

// Collects everything written, for comparing with expected records.
class StringSink final : public RecordSink {
 public:
  void put(std::string_view records) override { text += records; }
  std::string text;
};

}  // namespace ferrokin::testing
