#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"

namespace ferrokin {

// The limits and defaults of the library's calls and of the programs over it,
// each written once: the validation, the dialogue's bounds and the command
// line's messages and help all read them from here.

// The range of each solute content accepted, both ends included, in the order
// of AlloyComposition. Carbon must be present: the thermodynamics take its
// logarithm.
struct CompositionLimit {
  double AlloyComposition::*field;
  const char* symbol;  // chemical symbol, e.g. "Mn"
  const char* name;    // e.g. "manganese"
  double lower;        // wt%
  double upper;        // wt%
};

inline constexpr std::array<CompositionLimit, 7> kCompositionLimits{{
    {&AlloyComposition::carbon, "C", "carbon", 0.0001, 2.0},
    {&AlloyComposition::silicon, "Si", "silicon", 0.0, 2.5},
    {&AlloyComposition::manganese, "Mn", "manganese", 0.0, 3.5},
    {&AlloyComposition::nickel, "Ni", "nickel", 0.0, 4.5},
    {&AlloyComposition::molybdenum, "Mo", "molybdenum", 0.0, 1.5},
    {&AlloyComposition::chromium, "Cr", "chromium", 0.0, 3.5},
    {&AlloyComposition::vanadium, "V", "vanadium", 0.0, 1.5},
}};

// Whether `value` lies inside `limit` (a not-a-number does not).
constexpr bool within(const CompositionLimit& limit, double value) {
  return value >= limit.lower && value <= limit.upper;
}

// The austenite grain size must be finite and above this, micrometres. (The
// dialogue programs take any grain size, as they always have.)
inline constexpr double kGrainSizeAbove = 0.0;

// Temperatures the diagrams and temperature paths accept, C: the
// thermodynamics stay finite there.
inline constexpr double kLowestCelsius = -200.0;
inline constexpr double kHighestCelsius = 1500.0;

// Sizes of a request.
inline constexpr std::int64_t kMaxGridTemperatures = 2000;  // TTT temperatures
inline constexpr std::size_t kMaxCoolingTimes = 100;        // CCT coolings
inline constexpr std::size_t kMaxFractions = 100;           // fractions of one diagram
inline constexpr std::int32_t kMaxThreads = 1024;

// The austenitising temperature of an end-quench bar, C: it starts above
// 700 C, where the hardness takes its cooling rate.
inline constexpr double kLowestAustenitiseCelsius = 700.0;
inline constexpr double kHighestAustenitiseCelsius = 1300.0;

// Defaults of the TTT diagram: temperatures (C) and fractions of the attainable bainite.
inline constexpr double kTttFrom = 200.0;
inline constexpr double kTttTo = 700.0;
inline constexpr double kTttStep = 5.0;
inline constexpr std::array<double, 3> kTttFractions{0.01, 0.5, 0.99};

// Defaults of the CCT diagram: linear coolings from kCctStart to kCctFinish (C)
// in each of the times (s); fractions of the specimen.
inline constexpr double kCctStart = 850.0;
inline constexpr double kCctFinish = 20.0;
inline constexpr std::array<double, 8> kCctCoolingTimes{10, 30, 100, 300, 1000, 3000, 10000, 30000};
inline constexpr std::array<double, 3> kCctFractions{0.01, 0.1, 0.5};

// The reason a value lies outside its limit, without the value's name, e.g.
// "4 wt% lies outside 0 to 3.5 wt%".
FERROKIN_API std::string limit_fault(const CompositionLimit& limit, double value);

// The reason a grain size is refused, e.g. "-5 is not above 0".
FERROKIN_API std::string grain_size_fault(double grain_size);

// Why a steel cannot be computed, e.g. "Mn 4 wt% lies outside 0 to 3.5 wt%",
// or nothing: every content inside its limits and a finite grain size above 0.
FERROKIN_API std::optional<std::string> steel_fault(const Steel& steel);

// Throws Error (out_of_range, routine "validate") with steel_fault's message.
FERROKIN_API void validate(const Steel& steel);

}  // namespace ferrokin
