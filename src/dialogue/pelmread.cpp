#include "dialogue/pelmread.hpp"

#include <array>

#include "common/numerics.hpp"
#include "dialogue/console_reading.hpp"
#include "dialogue/intan.hpp"
#include "transform/mstart.hpp"

namespace ferrokin {
namespace {

struct ContentQuestion {
  RecordLayout prompt;
  double AlloyComposition::*field;
  double lower;  // wt%
  double upper;  // wt%
};

const std::array<ContentQuestion, 7>& content_questions() {
  static const std::array<ContentQuestion, 7> questions{{
      {RecordLayout("(19X,' Carbon wt.% ?')"), &AlloyComposition::carbon, 0.0001, 2.0},
      {RecordLayout("(19X,' Silicon wt.% ?')"), &AlloyComposition::silicon, 0.0, 2.5},
      {RecordLayout("(19X,' Manganese wt.% ?')"), &AlloyComposition::manganese, 0.0, 3.5},
      {RecordLayout("(19X,' Nickel wt.% ?')"), &AlloyComposition::nickel, 0.0, 4.5},
      {RecordLayout("(19X,' Molybdenum wt.% ?')"), &AlloyComposition::molybdenum, 0.0, 1.5},
      {RecordLayout("(19X,' Chromium wt.% ?')"), &AlloyComposition::chromium, 0.0, 3.5},
      {RecordLayout("(19X,' Vanadium wt.% ?')"), &AlloyComposition::vanadium, 0.0, 1.5},
  }};
  return questions;
}

const RecordLayout kTemperaturePrompt{"(23X,' Isothermal transformation temperature deg.C ?'/)"};
const RecordLayout kBelowMsIsothermal{
    "(10X,' Isothermal trans. temperature below Ms (',F8.0,')'/      10X,' Input new value of "
    "transformation temperature (C)'/)"};
const RecordLayout kBelowMsCooling{
    "(10X,' The start temperature is below Ms  (',F8.0,')'/             10X,' Please input new "
    "value of start Temperature (C)'/)"};

constexpr double kCelsiusToKelvin = 273.0;  // K, as everywhere in the dialogue
constexpr double kWtPercentToMoleFraction = single(0.04648878f);  // carbon, for Ms
constexpr std::int32_t kMsWindowLow = 413;                        // K

}  // namespace

AlloyDialogue pelmread(Console& console, const Edition& edition, SoluteState& state,
                       HeatTreatmentMode mode, double start_temperature) {
  AlloyDialogue d;
  for (const ContentQuestion& q : content_questions()) {
    double& value = d.alloy.*q.field;
    console.output.write(q.prompt);
    reed(console, value);
    if (value < q.lower || value > q.upper) {
      bound(console, value, q.lower, q.upper);
    }
    if (q.field == &AlloyComposition::carbon) {
      d.nominal_carbon = value;
    }
  }

  console.output.write(edition.grain_size_prompt);
  reed(console, d.grain_size);

  d.transformation_temperature = start_temperature;
  if (!is_cooling(mode)) {
    console.output.write(kTemperaturePrompt);
    double celsius = 0.0;
    reed(console, celsius);
    d.transformation_temperature = kCelsiusToKelvin + celsius;
  }

  const IntercriticalResult anneal = intan(console, d.alloy);
  d.austenite_fraction = anneal.austenite_fraction;
  d.alloy.carbon = anneal.enriched_carbon;
  const double x_carbon = kWtPercentToMoleFraction * anneal.enriched_carbon;

  d.thermo = pelm(state, d.alloy, d.transformation_temperature);
  d.ms_celsius = mstart(d.thermo.dt_nm, d.thermo.dt_mag, d.thermo.omega_gamma, d.thermo.omega_alpha,
                        kMsWindowLow, truncate_kelvin(d.transformation_temperature), x_carbon, 1,
                        console.output);

  if (d.ms_celsius + kCelsiusToKelvin > d.transformation_temperature) {
    console.output.write(is_cooling(mode) ? kBelowMsCooling : kBelowMsIsothermal, {d.ms_celsius});
    double celsius = 0.0;
    reed(console, celsius);
    d.below_ms_answer = celsius;
    d.transformation_temperature = kCelsiusToKelvin + celsius;
    // The report prints the new temperature, so its thermodynamics must be the
    // new temperature's too. Ms depends on the composition only.
    if (!is_cooling(mode)) {
      d.thermo = pelm(state, d.alloy, d.transformation_temperature);
    }
  }
  return d;
}

}  // namespace ferrokin
