#pragma once

#include <ferrokin/model/composition.hpp>
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/kinetics.hpp>

#include "shared/no_result_steps.hpp"

namespace ferrokin {

// Follows the bainite reaction along the path as a sequence of isothermal
// steps added up: at each step the fraction formed so far becomes its time
// equivalent at the new temperature, the step's duration is added, and the
// fraction reached at that time is searched in steps of 0.01 and then 0.0001.
CoolingTrace cool2(const AlloyComposition& alloy, double grain_size,
                   const ModelConstants& constants, double austenite_fraction,
                   const CoolingPath& path);

// The same calculation evaluating the isothermal kinetics whole and literally at
// every trial fraction (factorials included) instead of once per step: identical
// results, kept to measure the gain.
CoolingTrace cool2_whole_newf(const AlloyComposition& alloy, double grain_size,
                              const ModelConstants& constants, double austenite_fraction,
                              const CoolingPath& path);

// How much of a step's thermodynamics is solved: all of it, or only what the
// bainite's growth takes (pelm_for_bainite: where no bainite can form, the
// result's xto and dg_max are left 0).
enum class StepThermo { whole, for_bainite };

// advance with the composition terms worked out already (composition_terms
// of the composition): the same bits without the solute conversion.
StepResult advance_with_terms(MaterialPoint& point, const CompositionTerms& terms,
                              double grain_size, double temperature_K, double duration,
                              Search search, const ModelConstants& constants = kModelConstants,
                              NoResultSteps no_result = NoResultSteps::hold,
                              StepThermo need = StepThermo::whole);

}  // namespace ferrokin
