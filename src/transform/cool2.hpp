#pragma once

#include "common/heat_treatment_mode.hpp"
#include "common/layout_list.hpp"
#include "dialogue/cooling_schedule.hpp"
#include "records/record_writer.hpp"
#include "thermo/alloy_composition.hpp"
#include "transform/cooling_trace.hpp"
#include "transform/model_constants.hpp"

namespace ferrokin {

// Where a continuous cooling reports as it goes: the maximum-reached record goes
// to the console and then to the trace; the per-step trace records to the trace.
struct CoolingChannels {
  RecordWriter& console;
  RecordWriter& trace;
};

// Follows the bainite reaction along the cooling path as a sequence of
// isothermal steps added up: at each step the fraction formed so far becomes its
// time equivalent at the new temperature, the step's duration is added, and the
// fraction reached at that time is searched in steps of 0.01 and then 0.0001.
// Heat treatment 3 takes 21 equal steps from the start to the finish
// temperature; heat treatment 4 the points of the schedule.
CoolingTrace cool2(const AlloyComposition& alloy, double grain_size,
                   const ModelConstants& constants, double austenite_fraction,
                   const CoolingSchedule& schedule, HeatTreatmentMode mode,
                   CoolingChannels channels);

// The same calculation evaluating the isothermal kinetics whole and literally at
// every trial fraction (factorials included) instead of once per step: identical
// results, kept to measure the gain.
CoolingTrace cool2_whole_newf(const AlloyComposition& alloy, double grain_size,
                              const ModelConstants& constants, double austenite_fraction,
                              const CoolingSchedule& schedule, HeatTreatmentMode mode,
                              CoolingChannels channels);

// The layouts of the records written here.
LayoutList cool2_layouts();

}  // namespace ferrokin
