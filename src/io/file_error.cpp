/*
 * Builds one-line messages for failed file operations and throws them as errors, escaping low
 * bytes so that a newline in a name cannot split the message.
 */
#include "io/file_error.hpp"
#include "shared/program_errors.hpp"

#include <cstdio>
#include <system_error>

#include <ferrokin/model/error.hpp>

namespace ferrokin {

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is
    // signed and be escaped too.
    if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown;
}

void throw_file_error(std::string_view routine, std::string_view what, std::string_view name,
                      int error) {
  std::string message = "cannot " + std::string(what) + " '" + printable(name) + "'";
  if (error != 0) {
    message += ": " + std::error_code(error, std::generic_category()).message();
  }
  throw Error(program_error::file_error, routine, message);
}

}  // namespace ferrokin
