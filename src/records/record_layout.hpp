#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_value.hpp"

namespace ferrokin {

// A record layout in edit-descriptor notation, e.g. "(15X,F10.2,F12.1,F9.2,F8.0)",
// parsed once when constructed. Rendering turns the layout and the values of one
// write into one or more records, each ending with a line feed.
class RecordLayout {
 public:
  enum class Kind : std::uint8_t { literal, blanks, slash, fixed, exponent, integer, text };

  struct Descriptor {
    Kind kind;
    std::int32_t width = 0;     // w of Fw.d, Dw.d, Iw, Aw; n of nX
    std::int32_t decimals = 0;  // d of Fw.d and Dw.d
    std::string literal;        // text of a literal
  };

  // Throws std::invalid_argument naming the fault when `text` is not a layout.
  explicit RecordLayout(std::string_view text);

  // Renders with `values` in order; stops before the first data descriptor that
  // has no value left. Throws std::invalid_argument when a value does not suit
  // its descriptor or when more values are given than there are data descriptors.
  std::string render(std::span<const RecordValue> values) const;
  // The same records appended to `out`.
  void render_onto(std::string& out, std::span<const RecordValue> values) const;

  std::string_view text() const { return text_; }
  const std::vector<Descriptor>& descriptors() const { return descriptors_; }
  std::size_t data_descriptor_count() const { return data_count_; }

 private:
  std::string text_;
  std::vector<Descriptor> descriptors_;
  std::size_t data_count_ = 0;
};

// The field renderings, exposed for the record tests. render_exponent throws
// std::invalid_argument for fewer than one decimal.
std::string render_fixed(double value, std::int32_t width, std::int32_t decimals);
std::string render_exponent(double value, std::int32_t width, std::int32_t decimals);
std::string render_integer(std::int32_t value, std::int32_t width);
std::string render_text(std::string_view value, std::int32_t width);

}  // namespace ferrokin
