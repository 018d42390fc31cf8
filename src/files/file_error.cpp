/*
 * Throws a file_error whose message joins the action, the quoted file name and, for a nonzero
 * error number, the generic category's text for it.
 */
#include "files/file_error.hpp"

#include <system_error>

#include <ferrokin/error.hpp>

namespace ferrokin {

void throw_file_error(std::string_view routine, std::string_view what, std::string_view name,
                      int error) {
  std::string message = "cannot " + std::string(what) + " '" + std::string(name) + "'";
  if (error != 0) {
    message += ": " + std::error_code(error, std::generic_category()).message();
  }
  throw Error(ErrorKind::file_error, routine, message);
}

}  // namespace ferrokin
