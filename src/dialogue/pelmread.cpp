/*
 * Runs the opening questions of a heat treatment in a fixed sequence and gathers the answers in an
 * AlloyDialogue. Contents, grain size and temperature come first; intan then replaces the typed
 * carbon by that of the austenite, and the thermodynamics and Ms are computed from this enriched
 * alloy. The order matters because later steps read fields of the result that earlier ones filled.
 * The transformation temperature is typed in Celsius but kept in kelvin.
 */
#include "dialogue/pelmread.hpp"

#include <array>

#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/units.hpp>

#include "dialogue/console_reading.hpp"
#include "dialogue/fit_record.hpp"
#include "dialogue/intan.hpp"
#include "shared/dialogue_ms_window.hpp"

namespace ferrokin {
namespace {

// Pairs a prompt with the limit that both bounds the answer and, through its member pointer,
// selects the alloy field that receives it, so one loop serves all the contents.
struct ContentQuestion {
  RecordLayout prompt;
  const CompositionLimit& limit;
};

// One prompt per entry of kCompositionLimits, in the same order.
constexpr std::array<ContentQuestion, 7> kContentQuestions{{
    {record_layout<"(19X,' Carbon wt.% ?')">, kCompositionLimits[0]},
    {record_layout<"(19X,' Silicon wt.% ?')">, kCompositionLimits[1]},
    {record_layout<"(19X,' Manganese wt.% ?')">, kCompositionLimits[2]},
    {record_layout<"(19X,' Nickel wt.% ?')">, kCompositionLimits[3]},
    {record_layout<"(19X,' Molybdenum wt.% ?')">, kCompositionLimits[4]},
    {record_layout<"(19X,' Chromium wt.% ?')">, kCompositionLimits[5]},
    {record_layout<"(19X,' Vanadium wt.% ?')">, kCompositionLimits[6]},
}};

constexpr RecordLayout kTemperaturePrompt =
    record_layout<"(23X,' Isothermal transformation temperature deg.C ?'/)">;
constexpr RecordLayout kBelowMsIsothermal = record_layout<
    "(10X,' Isothermal trans. temperature below Ms (',F8.0,')'/      10X,' Input new value of "
    "transformation temperature (C)'/)">;
constexpr RecordLayout kBelowMsCooling = record_layout<
    "(10X,' The start temperature is below Ms  (',F8.0,')'/             10X,' Please input new "
    "value of start Temperature (C)'/)">;

}  // namespace

AlloyDialogue pelmread(Console& console, const Edition& edition, HeatTreatmentMode mode,
                       double start_temperature) {
  AlloyDialogue d;
  for (const ContentQuestion& q : kContentQuestions) {
    const CompositionLimit& limit = q.limit;
    double& value = d.alloy.*limit.field;
    console.output.write(q.prompt);
    reed(console, value);
    // bound is meant for values already outside the limits, so it is called only then; a value
    // equal to either limit is accepted.
    if (value < limit.lower || value > limit.upper) {
      bound(console, value, limit.lower, limit.upper);
    }
    // Kept now because the enriched carbon overwrites d.alloy.carbon further down, after which the
    // alloy no longer holds the typed value.
    if (limit.field == &AlloyComposition::carbon) {
      d.nominal_carbon = value;
    }
  }

  console.output.write(edition.grain_size_prompt);
  reed(console, d.grain_size);

  d.transformation_temperature = start_temperature;
  if (!is_cooling(mode)) {
    console.output.write(kTemperaturePrompt);
    // A null answer leaves the target as it was, so it counts as 0 deg.C here.
    double celsius = 0.0;
    reed(console, celsius);
    d.transformation_temperature = kCelsiusOffset + celsius;
  }

  const IntercriticalAnneal anneal = intan(console, d.alloy);
  d.austenite_fraction = anneal.austenite_fraction;
  d.alloy.carbon = anneal.enriched_carbon;

  d.thermo = thermo_at(d.alloy, d.transformation_temperature);
  const MsResult ms = martensite_start(d.thermo, dialogue_ms_window(d.transformation_temperature),
                                       carbon_mole_fraction(anneal.enriched_carbon));
  write_fit_record(console.output, ms.fit);
  d.ms_celsius = ms.ms_C;

  // Compared in kelvin and strictly: a temperature equal to Ms raises no question. The new answer
  // is not compared with Ms again.
  if (d.ms_celsius + kCelsiusOffset > d.transformation_temperature) {
    console.output.write(is_cooling(mode) ? kBelowMsCooling : kBelowMsIsothermal, {d.ms_celsius});
    double celsius = 0.0;
    reed(console, celsius);
    d.below_ms_answer = celsius;
    d.transformation_temperature = kCelsiusOffset + celsius;
    // The report prints the new temperature, so its thermodynamics must be the
    // new temperature's too. Ms depends on the composition only.
    if (!is_cooling(mode)) {
      d.thermo = thermo_at(d.alloy, d.transformation_temperature);
    }
  }
  return d;
}

LayoutList pelmread_layouts() {
  LayoutList layouts;
  // Taken by reference so that the stored addresses point into the static table and outlive this
  // call; a copy would leave them dangling.
  for (const ContentQuestion& q : kContentQuestions) {
    layouts.push_back({"content prompt", &q.prompt});
  }
  layouts.push_back({"temperature prompt", &kTemperaturePrompt});
  layouts.push_back({"below Ms, isothermal", &kBelowMsIsothermal});
  layouts.push_back({"below Ms, cooling", &kBelowMsCooling});
  return layouts;
}

}  // namespace ferrokin
