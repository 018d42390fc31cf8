#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "ferrokin/export.hpp"

namespace ferrokin {

// Why a call could not go on.
enum class ErrorKind {
  out_of_range,      // a value outside its limits; the message names the value and the limits
  invalid_argument,  // a value that is not a number, or arguments that do not fit together
  // A value asked for alone that the model gives no result for (a ValueStatus
  // other than result); the message names the value and the reason.
  no_result,
};

// The one error type of the library and its programs: what() is the message,
// e.g. "Mn 4 wt% lies outside 0 to 3.5 wt%"; routine() names the call that
// raised it, e.g. "validate".
class FERROKIN_API Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, std::string_view routine, const std::string& message);

  ErrorKind kind() const noexcept { return kind_; }
  const std::string& routine() const noexcept { return routine_; }

 private:
  ErrorKind kind_;
  std::string routine_;
};

// The kind's name, e.g. "out_of_range"; empty for a kind the library does not
// raise (its programs raise kinds of their own).
FERROKIN_API std::string_view kind_name(ErrorKind kind);

}  // namespace ferrokin
