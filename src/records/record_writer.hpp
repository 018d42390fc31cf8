#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "records/record_layout.hpp"
#include "records/record_sink.hpp"
#include "records/record_value.hpp"

namespace ferrokin {

// Free-form record: one blank, then the values separated by one blank each;
// texts as they are, integers in 11 columns, reals in 25 columns with 17
// significant digits. Ends with a line feed.
std::string render_free(std::span<const RecordValue> values);

// Writes records onto one channel. Each write is one completed call: the layout
// rendered with the values, handed whole to the sink.
class RecordWriter {
 public:
  explicit RecordWriter(RecordSink& sink) : sink_(&sink) {}

  void write(const RecordLayout& layout, std::initializer_list<RecordValue> values = {}) {
    write(layout, std::span<const RecordValue>(values.begin(), values.size()));
  }
  void write(const RecordLayout& layout, std::span<const RecordValue> values) {
    sink_->put(layout.render(values));
  }

  void write_free(std::initializer_list<RecordValue> values) {
    sink_->put(render_free(std::span<const RecordValue>(values.begin(), values.size())));
  }

  // Hands on every record written so far (the console's, before an answer is read).
  void flush() { sink_->flush(); }

 private:
  RecordSink* sink_;
};

}  // namespace ferrokin
