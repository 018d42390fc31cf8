/*
 * Splits a query at '&', then each part at its first '=', and only then decodes the pieces.
 * Because of that order an encoded %26 or %3D stays inside its name or value instead of splitting
 * it.
 */
#include "server/query_string.hpp"

namespace ferrokin::server {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::string decode_component(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
      continue;
    }
    // The bounds test keeps both digits inside the text. For "%41", high is 4 and low is 1, giving
    // byte 65, 'A'; a bad first digit leaves low at -1 and the '%' is copied alone.
    const int high = c == '%' && i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
    if (low < 0) {
      out += c;
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

Parameters decode_query(std::string_view query) {
  Parameters parameters;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view part = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (part.empty()) {
      continue;
    }
    // Later '=' signs stay in the value: "a=b=c" gives "a" and "b=c".
    const std::size_t equals = part.find('=');
    parameters.emplace_back(decode_component(part.substr(0, equals)),
                            equals == std::string_view::npos
                                ? std::string()
                                : decode_component(part.substr(equals + 1)));
  }
  return parameters;
}

}  // namespace ferrokin::server
