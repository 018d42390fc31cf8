/*
 * Decides how much austenite takes part and how much carbon it holds. The yes/no answer and the
 * anneal temperature use the plain read, so a malformed line there ends the run, while the ferrite
 * fraction goes through reed and bound and is asked again.
 */
#include "dialogue/intan.hpp"

#include "dialogue/console_reading.hpp"
#include "records/record_layout.hpp"

namespace ferrokin {
namespace {

constexpr RecordLayout kAnnealedPrompt =
    record_layout<"(30X,' Intercritically annealed ? (Yes = 1, No = 0)')">;
constexpr RecordLayout kFerritePrompt =
    record_layout<"(30X,' Fraction of allotriomorphic ferrite ?')">;
constexpr RecordLayout kAnnealTemperaturePrompt =
    record_layout<"(30X,' Intercritical anneal temperature (C) ?')">;

}  // namespace

IntercriticalAnneal intan(Console& console, const AlloyComposition& alloy) {
  const double c0 = alloy.carbon;
  console.output.write(kAnnealedPrompt);
  // Any number but 0 counts as yes.
  if (plain_read_real(console, 0.0) == 0.0) {
    // A null answer also lands here, as the default is 0: all austenite, with the alloy's carbon
    // unchanged.
    return {1.0, c0};
  }
  console.output.write(kFerritePrompt);
  // A null answer keeps 0, which is within the limits and so is accepted as no ferrite.
  double f = 0.0;
  reed(console, f);
  if (f < 0.0 || f > 1.0) {
    bound(console, f, 0.0, 1.0);
  }
  check_ferrite_fraction(f);  // before the temperature is asked: 1 leaves nothing to anneal
  console.output.write(kAnnealTemperaturePrompt);
  const double anneal = plain_read_real(console, 0.0);
  return intercritical_anneal(c0, f, anneal);
}

LayoutList intan_layouts() {
  return {{"annealed prompt", &kAnnealedPrompt},
          {"ferrite fraction prompt", &kFerritePrompt},
          {"anneal temperature prompt", &kAnnealTemperaturePrompt}};
}

}  // namespace ferrokin
