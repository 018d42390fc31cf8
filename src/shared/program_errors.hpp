#pragma once

#include <string_view>

#include "ferrokin/model/error.hpp"

namespace ferrokin {

// The kinds of Error that only the programs raise, beyond the library's own
// ErrorKind values: the dialogue programs' answers and files, the companion
// program's files and requests. Numbered apart from the library's kinds, so
// that a kind the library adds later takes none of them.
namespace program_error {
inline constexpr ErrorKind end_of_input{16};  // an input closed while a value was awaited
inline constexpr ErrorKind input_error{17};   // a malformed value where no re-asking is possible
inline constexpr ErrorKind file_error{
    18};  // a file that cannot be opened, created, read or written
inline constexpr ErrorKind bad_request{19};  // an answer or a file the program cannot go on with
}  // namespace program_error

// The kind's name, the programs' kinds as well as the library's, e.g.
// "file_error" or "out_of_range".
inline std::string_view error_kind_name(ErrorKind kind) {
  if (kind == program_error::end_of_input) {
    return "end_of_input";
  }
  if (kind == program_error::input_error) {
    return "input_error";
  }
  if (kind == program_error::file_error) {
    return "file_error";
  }
  if (kind == program_error::bad_request) {
    return "bad_request";
  }
  return kind_name(kind);
}

}  // namespace ferrokin
