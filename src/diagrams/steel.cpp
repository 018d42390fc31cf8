/*
 * Checks a steel, words it for a title and finds its Ms. The table kCompositionLimits drives both
 * the check and the title, so its order decides which fault is reported first and how the elements
 * are listed. steel_ms makes no check of its own: it passes the composition through pelm and hands
 * the resulting terms to mstart.
 */
#include "diagrams/steel.hpp"

#include <cmath>

#include "common/numerics.hpp"
#include "diagrams/number_text.hpp"
#include "dialogue/composition_limits.hpp"
#include "records/record_sink.hpp"
#include "records/record_writer.hpp"
#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"
#include "transform/mstart.hpp"

namespace ferrokin::diagrams {
namespace {

constexpr double kWtPercentToMoleFraction = single(0.04648878f);  // carbon, for Ms
constexpr std::int32_t kMsWindowLow = 413;                        // K
constexpr std::int32_t kMsWindowHigh = 773;                       // K: a 500 C transformation

}  // namespace

std::optional<std::string> steel_fault(const Steel& steel) {
  for (const CompositionLimit& limit : kCompositionLimits) {
    // Each table entry carries a pointer to a member, which picks that element's content out of
    // the composition.
    const double value = steel.composition.*limit.field;
    if (!within(limit, value)) {
      return std::string(limit.symbol) + " " + shortest_text(value) + " wt% lies outside " +
             shortest_text(limit.lower) + " to " + shortest_text(limit.upper) + " wt%";
    }
  }
  // The negated comparison catches NaN along with zero and negative sizes; infinity passes it and
  // needs the second test.
  if (!(steel.grain_size > 0.0) || !std::isfinite(steel.grain_size)) {
    return "grain size must be above 0 um, not " + shortest_text(steel.grain_size);
  }
  return std::nullopt;
}

std::string describe(const Steel& steel) {
  std::string text;
  for (const CompositionLimit& limit : kCompositionLimits) {
    const double value = steel.composition.*limit.field;
    if (value != 0.0 || limit.field == &AlloyComposition::carbon) {
      text += (text.empty() ? "" : ", ") + shortest_text(value) + " " + limit.symbol;
    }
  }
  return text + " (wt%), grain size " + shortest_text(steel.grain_size) + " \u00b5m";
}

double steel_ms(const AlloyComposition& composition) {
  // Ms needs only the composition terms of the evaluation; the dialogue takes
  // them from its transformation temperature, here the top of the window.
  SoluteState state;
  const ThermoResult thermo = pelm(state, composition, static_cast<double>(kMsWindowHigh));
  // mstart takes a record writer; this one ends in a null sink, so the caller gets just the
  // returned value.
  NullSink nowhere;
  RecordWriter silent(nowhere);
  return mstart(thermo.dt_nm, thermo.dt_mag, thermo.omega_gamma, thermo.omega_alpha, kMsWindowLow,
                kMsWindowHigh, kWtPercentToMoleFraction * composition.carbon, 0, silent);
}

}  // namespace ferrokin::diagrams
