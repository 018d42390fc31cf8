#pragma once

#include <string>
#include <string_view>

#include "server/api.hpp"

namespace ferrokin::server {

// The parameters of a query string as a form sends them, in their order:
// "a=1&b=x+y" gives a = "1", b = "x y". Each name and value is decoded: '+'
// is a space, %XX the byte of those two hexadecimal digits (any byte, a NUL
// too); a '%' not followed by two digits stays as it is. A parameter without
// '=' has an empty value; empty parts ("a=1&&b=2") are skipped.
Parameters decode_query(std::string_view query);

// The text decoded as a name or value of decode_query.
std::string decode_component(std::string_view text);

}  // namespace ferrokin::server
