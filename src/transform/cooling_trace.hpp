#pragma once

#include <array>
#include <cstdint>

namespace ferrokin {

inline constexpr std::int32_t kCoolingTraceCapacity = 1000;  // steps

// Per-step results of a continuous cooling.
struct CoolingTrace {
  using Column = std::array<double, kCoolingTraceCapacity>;
  Column fraction{};  // bainite, fraction of the whole specimen, end of the step
  Column ctemp{};     // step temperature, C (T - 273)
  Column u{};         // temperature factor of the latest time-equivalent evaluation
  Column xto{};       // T0 carbon mole fraction at the step temperature
  Column xto400{};    // the same with 400 J/mol stored in the ferrite
  Column time{};      // s
  std::int32_t step_count = 0;
};

}  // namespace ferrokin
