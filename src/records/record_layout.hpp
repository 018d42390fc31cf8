#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/layout_parser.hpp"
#include "records/record_value.hpp"

namespace ferrokin {

// A fixed text that can be a template argument: the text of a layout constant.
template <std::size_t N>
struct LayoutText {
  constexpr LayoutText() = default;
  // Not explicit: a string literal is a template argument of this type as it is.
  consteval LayoutText(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      chars[i] = text[i];
    }
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }

  char chars[N] = {};  // ends with a NUL
};

// The parts one after the other, as one text: a layout put together at compile
// time from the pieces it shares with others.
template <std::size_t... N>
consteval LayoutText<(N + ...) - sizeof...(N) + 1> join_layout_text(const char (&... parts)[N]) {
  LayoutText<(N + ...) - sizeof...(N) + 1> joined;
  std::size_t at = 0;
  const auto append = [&](const char* part, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
      joined.chars[at++] = part[i];
    }
  };
  (append(parts, N - 1), ...);
  return joined;
}

namespace layout_parsing {
template <LayoutText Text>
struct Constant;
}  // namespace layout_parsing

// A record layout in edit-descriptor notation, e.g. "(15X,F10.2,F12.1,F9.2,F8.0)".
// Rendering turns the layout and the values of one write into one or more
// records, each ending with a line feed.
//
// The program's layouts are constants parsed at compile time, `record_layout<"(...)">`:
// a malformed one does not compile. A RecordLayout views its text and its
// descriptors and is copied freely; text parsed at run time is a ParsedLayout.
class RecordLayout {
 public:
  using Kind = LayoutKind;
  using Descriptor = LayoutDescriptor;

  // Renders with `values` in order; stops before the first data descriptor that
  // has no value left. Throws std::invalid_argument when a value does not suit
  // its descriptor or when more values are given than there are data descriptors.
  std::string render(std::span<const RecordValue> values) const;
  // The same records appended to `out`.
  void render_onto(std::string& out, std::span<const RecordValue> values) const;

  // The layout as written; for a constant and a ParsedLayout, a NUL follows it.
  constexpr std::string_view text() const { return text_; }
  constexpr std::span<const Descriptor> descriptors() const { return descriptors_; }
  constexpr std::size_t data_descriptor_count() const { return data_count_; }

 protected:
  constexpr RecordLayout() = default;
  constexpr RecordLayout(std::string_view text, std::span<const Descriptor> descriptors) {
    view(text, descriptors);
  }
  // Views `text` and `descriptors`, the descriptors as parse_record_layout gives them for it.
  constexpr void view(std::string_view text, std::span<const Descriptor> descriptors) {
    text_ = text;
    descriptors_ = descriptors;
    data_count_ = 0;
    for (const Descriptor& d : descriptors_) {
      if (d.kind == Kind::fixed || d.kind == Kind::exponent || d.kind == Kind::integer ||
          d.kind == Kind::text) {
        ++data_count_;
      }
    }
  }

 private:
  template <LayoutText Text>
  friend struct layout_parsing::Constant;

  std::string_view text_;
  std::span<const Descriptor> descriptors_;
  std::size_t data_count_ = 0;
};

namespace layout_parsing {

// The descriptors of `Text`, counted, then parsed into an array of that size.
template <LayoutText Text>
struct Constant {
  static constexpr std::size_t count = [] {
    std::size_t n = 0;
    parse_record_layout(Text.view(), [&n](const LayoutDescriptor&) { ++n; });
    return n;
  }();
  static constexpr std::array<LayoutDescriptor, count> descriptors = [] {
    std::array<LayoutDescriptor, count> all{};
    std::size_t n = 0;
    parse_record_layout(Text.view(), [&](const LayoutDescriptor& d) { all[n++] = d; });
    return all;
  }();
  static constexpr RecordLayout layout{Text.view(), descriptors};
};

}  // namespace layout_parsing

// The layout constant of `Text`, parsed while compiling: constant data, nothing
// done at start-up.
template <LayoutText Text>
inline constexpr const RecordLayout& record_layout = layout_parsing::Constant<Text>::layout;

// A layout parsed from text at run time. It holds the text and the descriptors
// that the RecordLayout views, and so is neither copied nor moved.
class ParsedLayout : public RecordLayout {
 public:
  // Throws std::invalid_argument naming the fault when `text` is not a layout.
  explicit ParsedLayout(std::string_view text);
  ParsedLayout(const ParsedLayout&) = delete;
  ParsedLayout& operator=(const ParsedLayout&) = delete;

 private:
  std::string owned_text_;
  std::vector<Descriptor> owned_descriptors_;
};

// The field renderings, exposed for the record tests. render_exponent throws
// std::invalid_argument for fewer than one decimal.
std::string render_fixed(double value, std::int32_t width, std::int32_t decimals);
std::string render_exponent(double value, std::int32_t width, std::int32_t decimals);
std::string render_integer(std::int32_t value, std::int32_t width);
std::string render_text(std::string_view value, std::int32_t width);

}  // namespace ferrokin
