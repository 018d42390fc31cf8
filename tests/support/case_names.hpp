#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace ferrokin::testing {

// The name of a parameterised test from the text of its case: the case's
// number in its table, then the case's letters and digits with every other
// run of bytes as one '_', the last 40 of them where there are more (the
// cases of a table differ most at their ends). The same case keeps its name
// from build to build, whatever its parameter holds.
inline std::string CaseName(std::size_t index, std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string words;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      words += c;
    } else if (!words.empty() && words.back() != '_') {
      words += '_';
    }
  }
  if (words.size() > kLongest) {
    words.erase(0, words.size() - kLongest);
  }
  while (!words.empty() && words.front() == '_') {
    words.erase(0, 1);
  }
  while (!words.empty() && words.back() == '_') {
    words.pop_back();
  }
  return std::to_string(index) + (words.empty() ? "" : "_" + words);
}

}  // namespace ferrokin::testing
