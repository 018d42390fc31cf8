/*
 * Reads the answers of the dialogue, in two manners. reed() and bound() ask again until an answer
 * will do, whereas the plain readers throw on a malformed one. In both, a null answer keeps the
 * value already held, and the end of the input throws. Output is flushed before each read so that
 * the prompt is visible while the program waits.
 */
#include "dialogue/console_reading.hpp"

#include <sstream>

#include <ferrokin/model/error.hpp>
#include "records/record_layout.hpp"
#include "shared/program_errors.hpp"

namespace ferrokin {
namespace {

constexpr RecordLayout kInputError = record_layout<"(19X,' Incorrect Input. Try again'/)">;
constexpr RecordLayout kOutOfBounds = record_layout<
    "(12X,' Input value out of bounds'/                          14X,' The limits are ',D12.4,"
    "' to ', D12.4/)">;

[[noreturn]] void end_of_input() {
  throw Error(program_error::end_of_input, "reed",
              "end of console input while an answer was awaited");
}

[[noreturn]] void malformed() {
  throw Error(program_error::input_error, "plain_read_real",
              "malformed answer at the console: a number was expected");
}

}  // namespace

void reed(Console& console, double& target) {
  for (;;) {
    // Reads into a copy, so a malformed answer cannot disturb the target.
    double value = target;
    console.output.flush();
    switch (console.input.read_real(value)) {
      case ReadStatus::value:
        target = value;
        return;
      case ReadStatus::null:
        return;
      case ReadStatus::input_error:
        console.output.write(kInputError);
        break;
      case ReadStatus::end_of_input:
        // Must leave the loop by throwing, since asking again after the end of the input would not
        // terminate.
        end_of_input();
    }
  }
}

// To be called once the value is known to be outside the limits, because the message is written
// before anything is tested. A null answer leaves the value as it was, so the message and the
// question come again.
void bound(Console& console, double& value, const double& lower, const double& upper) {
  do {
    console.output.write(kOutOfBounds, {lower, upper});
    if (upper < lower) {
      // No answer can lie within the limits: asking again would never end.
      std::ostringstream why;
      why << "no answer can lie within the limits " << lower << " and " << upper
          << ": the lower limit is above the upper";
      throw Error(program_error::bad_request, "bound", why.str());
    }
    reed(console, value);
  } while (value < lower || value > upper);
}

// Returns the answer, or current when it is null; the caller's own variable is not touched.
double plain_read_real(Console& console, double current) {
  double value = current;
  console.output.flush();
  switch (console.input.read_real(value)) {
    case ReadStatus::value:
    case ReadStatus::null:
      return value;
    case ReadStatus::input_error:
      malformed();
    case ReadStatus::end_of_input:
      break;
  }
  end_of_input();
}

std::int32_t plain_read_integer(Console& console, std::int32_t current) {
  std::int32_t value = current;
  console.output.flush();
  switch (console.input.read_integer(value)) {
    case ReadStatus::value:
    case ReadStatus::null:
      return value;
    case ReadStatus::input_error:
      throw Error(program_error::input_error, "plain_read_integer",
                  "malformed answer at the console: a whole number was expected");
    case ReadStatus::end_of_input:
      break;
  }
  end_of_input();
}

LayoutList console_reading_layouts() {
  return {{"input error", &kInputError}, {"out of bounds", &kOutOfBounds}};
}

}  // namespace ferrokin
