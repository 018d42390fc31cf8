#include "dialogue/intan.hpp"

#include "common/numerics.hpp"
#include "common/run_error.hpp"
#include "dialogue/console_reading.hpp"
#include "records/record_layout.hpp"
#include "transform/xalph.hpp"

namespace ferrokin {
namespace {

const RecordLayout kAnnealedPrompt{"(30X,' Intercritically annealed ? (Yes = 1, No = 0)')"};
const RecordLayout kFerritePrompt{"(30X,' Fraction of allotriomorphic ferrite ?')"};
const RecordLayout kAnnealTemperaturePrompt{"(30X,' Intercritical anneal temperature (C) ?')"};

constexpr double kAnnealCelsiusToKelvin = single(273.15f);  // K; the anneal is read more finely
constexpr double kMoleFractionToWtPercent = single(21.510567f);  // carbon in ferrite

}  // namespace

IntercriticalResult intan(Console& console, const AlloyComposition& alloy) {
  const double c0 = alloy.carbon;
  console.output.write(kAnnealedPrompt);
  // Any number but 0 counts as yes.
  if (plain_read_real(console, 0.0) == 0.0) {
    return {1.0, c0};
  }
  console.output.write(kFerritePrompt);
  double f = 0.0;
  reed(console, f);
  if (f < 0.0 || f > 1.0) {
    bound(console, f, 0.0, 1.0);
  }
  if (f == 1.0) {
    throw RunError(RunErrorKind::bad_request,
                   "an allotriomorphic ferrite fraction of 1 leaves no austenite to transform");
  }
  console.output.write(kAnnealTemperaturePrompt);
  const double anneal = plain_read_real(console, 0.0);
  const double ta = kAnnealCelsiusToKelvin + anneal;
  const double ferrite_carbon = xalph(ta) * kMoleFractionToWtPercent;
  const double austenite_fraction = 1.0 - f;
  return {austenite_fraction, (c0 - f * ferrite_carbon) / austenite_fraction};
}

LayoutList intan_layouts() {
  return {{"annealed prompt", &kAnnealedPrompt},
          {"ferrite fraction prompt", &kFerritePrompt},
          {"anneal temperature prompt", &kAnnealTemperaturePrompt}};
}

}  // namespace ferrokin
