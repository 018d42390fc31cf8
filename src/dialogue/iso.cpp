/*
 * Asks for a bainite fraction of the whole specimen, holds it within 0 and max_fraction, and
 * rescales it to the austenite. A null answer counts as 0.
 */
#include "dialogue/iso.hpp"

#include "dialogue/console_reading.hpp"
#include "records/record_layout.hpp"

namespace ferrokin {
namespace {

constexpr RecordLayout kFractionPrompt = record_layout<"(30X,' Volume fraction of bainite ?')">;

}  // namespace

double iso(Console& console, HeatTreatmentMode mode, double max_fraction,
           double austenite_fraction) {
  if (mode != HeatTreatmentMode::time_to_fraction) {
    return 0.0;
  }
  console.output.write(kFractionPrompt);
  double answer = 0.0;
  reed(console, answer);
  if (answer < 0.0 || answer > max_fraction) {
    bound(console, answer, 0.0, max_fraction);
  }
  // With austenite_fraction 0.6, an answer of 0.3 becomes 0.5. The divisor must not be zero.
  return answer / austenite_fraction;
}

LayoutList iso_layouts() {
  return {{"fraction prompt", &kFractionPrompt}};
}

}  // namespace ferrokin
