#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace ferrokin {

// The names of the flags set in `flags`, joined by ';' in the order of
// `names`; empty where none is set.
template <std::size_t N>
std::string flags_text(std::uint32_t flags,
                       const std::array<std::pair<std::uint32_t, const char*>, N>& names) {
  std::string text;
  for (const auto& [flag, name] : names) {
    if ((flags & flag) != 0) {
      text += text.empty() ? "" : ";";
      text += name;
    }
  }
  return text;
}

}  // namespace ferrokin
