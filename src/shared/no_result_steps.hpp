#pragma once

#include <span>
#include <vector>

#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/cooling.hpp"
#include "ferrokin/model/kinetics.hpp"

namespace ferrokin {

// What a step does where the model gives no result for it: where one of the
// thermodynamics of its temperature is no result (thermo_status) and XTO400
// does not already rule bainite out. (A steel beyond the kinetic law's carbon
// range, kinetics_in_range, is followed: the diagrams flag it as a whole.)
enum class NoResultSteps {
  hold,  // nothing forms at such a step: the fraction stays, the step's status says why
  // The kinetics follow the values as the model computes them, as heat
  // treatments 3 and 4 always have (the dialogue programs' coolings).
  follow,
};

// advance, cool and cool_all with the choice of what a step without a result
// does; the public calls hold such steps. Defined with them, in
// src/transform/cool2.cpp.
StepResult advance(MaterialPoint& point, const AlloyComposition& composition, double grain_size,
                   double temperature_K, double duration, Search search,
                   const ModelConstants& constants, NoResultSteps no_result);
CoolingTrace cool(const AlloyComposition& composition, double grain_size, double austenite_fraction,
                  const CoolingPath& path, Search search, const ModelConstants& constants,
                  NoResultSteps no_result);
std::vector<CoolingTrace> cool_all(const AlloyComposition& composition, double grain_size,
                                   double austenite_fraction, std::span<const CoolingPath> paths,
                                   Search search, const ModelConstants& constants,
                                   NoResultSteps no_result);

}  // namespace ferrokin
