#pragma once

#include <stdexcept>
#include <string>

namespace ferrokin {

// Why a run ends early with a non-zero exit status.
enum class RunErrorKind {
  end_of_input,  // the console (or another input) closed while an answer was awaited
  input_error,   // a malformed value where no re-asking is possible
  file_error,    // a file that cannot be opened, created or written
  bad_request,   // an answer the program cannot go on with (e.g. a menu choice of 7)
};

// Thrown from wherever a run-ending condition is met; the run driver catches it,
// writes what() to the error output and returns the exit status.
class RunError : public std::runtime_error {
 public:
  RunError(RunErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}

  RunErrorKind kind() const noexcept { return kind_; }

 private:
  RunErrorKind kind_;
};

}  // namespace ferrokin
