#pragma once

#include <ferrokin/model/composition.hpp>

namespace ferrokin::testing {

// Steels the plots are checked on.
struct PlotSteel {
  const char* name;
  Steel steel;
};

// Five real steels: a 4340-like one, two lean ones, a silicon steel and a
// bearing steel beyond the kinetic law's carbon range.
inline constexpr PlotSteel kTypicalSteels[] = {
    {"Like4340", {{0.4, 0.2, 0.7, 1.8, 0.25, 0.8, 0}, 50}},
    {"C04Mn2", {{0.4, 0, 2.0, 0, 0, 0, 0}, 50}},
    {"C02Si15Mn15", {{0.2, 1.5, 1.5, 0, 0, 0, 0}, 50}},
    {"C06Si2Mn13Cr03", {{0.6, 2.0, 1.3, 0, 0, 0.3, 0}, 50}},
    {"C10Cr15", {{1.0, 0, 0, 0, 0, 1.5, 0}, 50}},
};

// A steel whose default TTT diagram has a nose between Ms and Bs (435 C).
inline constexpr PlotSteel kNoseSteel{"C03Si2Ni3Mo1Cr3", {{0.3, 2.0, 0, 3.0, 1.0, 3.0, 0}, 50}};

// The longest title: every element with three decimals.
inline constexpr PlotSteel kLongestSteel{
    "Longest", {{0.123, 1.234, 2.345, 3.456, 1.234, 2.345, 1.234}, 123.456}};

}  // namespace ferrokin::testing
