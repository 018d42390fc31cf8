/*
 * Builds the library's exception, whose what() is the message alone with kind and routine kept
 * beside it, and spells kinds as their enumerators.
 */
#include <ferrokin/model/error.hpp>

namespace ferrokin {

Error::Error(ErrorKind kind, std::string_view routine, const std::string& message)
    : std::runtime_error(message), kind_(kind), routine_(routine) {}

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::out_of_range:
      return "out_of_range";
    case ErrorKind::invalid_argument:
      return "invalid_argument";
    case ErrorKind::no_result:
      return "no_result";
  }
  // Reached only by a value matching no case.
  return {};
}

}  // namespace ferrokin
