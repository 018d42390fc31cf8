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
void render_free_onto(std::string& out, std::span<const RecordValue> values);

// Writes records onto one channel. Each write is one completed call: the layout
// rendered with the values, handed whole to the sink. The rendering reuses one
// buffer, so that a long table does not take a new string for every row.
class RecordWriter {
 public:
  explicit RecordWriter(RecordSink& sink) : sink_(&sink) {}

  void write(const RecordLayout& layout, std::initializer_list<RecordValue> values = {}) {
    write(layout, std::span<const RecordValue>(values.begin(), values.size()));
  }
  void write(const RecordLayout& layout, std::span<const RecordValue> values) {
    rendered_.clear();
    layout.render_onto(rendered_, values);
    sink_->put(rendered_);
  }

  // The same records onto two channels, `first` first, rendered once.
  static void write_both(RecordWriter& first, RecordWriter& second, const RecordLayout& layout,
                         std::initializer_list<RecordValue> values) {
    first.write(layout, values);
    second.sink_->put(first.rendered_);
  }

  void write_free(std::initializer_list<RecordValue> values) {
    rendered_.clear();
    render_free_onto(rendered_, std::span<const RecordValue>(values.begin(), values.size()));
    sink_->put(rendered_);
  }

  // Hands on every record written so far (the console's, before an answer is read).
  void flush() { sink_->flush(); }

 private:
  RecordSink* sink_;
  std::string rendered_;
};

}  // namespace ferrokin
