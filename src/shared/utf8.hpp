#pragma once

#include <string>
#include <string_view>
#include "shared/utf8.hpp"

namespace ferrokin {

// The text with every byte that does not belong to a well-formed UTF-8
// sequence (a stray Latin-1 byte, a cut sequence, an overlong form, a
// surrogate) replaced by U+FFFD, so that a document holding it stays valid:
// the SVG writers' titles and the server's JSON (defined in src/common/text.cpp).
std::string valid_utf8(std::string_view text);

}  // namespace ferrokin
