#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ferrokin/export.hpp"

namespace ferrokin {

// How a value of the model stands: a result, or no result and why. This is
// the one vocabulary of every call, table and client for a value the model
// cannot give (docs/architecture.md, "Values that are no result"). In C++ the
// value keeps the bits the model computed and its status (ThermoResult's
// xto_status, MsResult::status, ...) says it is no result; in the C interface
// and Python it is not-a-number, in a table and its CSV file an empty cell, in
// JSON null, each with a status beside it that names the reason. The
// dialogue programs print the values as the model computes them, whatever
// their status. For a steel as a whole: steel_ms_status
// (<ferrokin/model/martensite_start.hpp>), bainite_start_status and
// ms_or_bs_no_result (<ferrokin/diagrams/ttt.hpp>).
enum class ValueStatus : std::uint8_t {
  result = 0,  // a value of the model
  // The routine that makes the value gave not-a-number: a T0 solve whose
  // iterate reached 0.5 or met a slope of zero, a nucleus search that lost
  // its carbon, a line fit that divided by zero.
  not_a_number,
  // A solve that stopped far from the balance it solves: a T0 solve more than
  // kT0Unsolved from it after its last update, a nucleus search at its limit
  // of passes.
  not_converged,
  // The T0 and T0' solves below kT0LowestCelsius, where the ferrite's carbon
  // term of the free-energy change is lost in rounding.
  lost_in_rounding,
  // Ms: the free-energy change fitted over the Ms window does not fall as the
  // temperature falls (the line's slope is not above 0), so no undercooling
  // reaches the critical driving force.
  ms_fit_not_rising,
  // Ms: the fitted line reaches the critical driving force only at or below
  // absolute zero (taken as -273 C).
  below_absolute_zero,
  // Ms: below kLowestCelsius, the lowest temperature any call accepts; the far
  // end of a line fitted over 140 to 500 C says nothing there.
  below_lowest_temperature,
  // Ms of the austenite left where none is left.
  no_austenite,
};

// Every status, result first, in the enumeration's order.
inline constexpr std::array<ValueStatus, 8> kValueStatuses{
    ValueStatus::result,
    ValueStatus::not_a_number,
    ValueStatus::not_converged,
    ValueStatus::lost_in_rounding,
    ValueStatus::ms_fit_not_rising,
    ValueStatus::below_absolute_zero,
    ValueStatus::below_lowest_temperature,
    ValueStatus::no_austenite,
};

constexpr bool is_result(ValueStatus status) {
  return status == ValueStatus::result;
}

// The status's name, as every table, CSV file, JSON reply and the Python
// package write it: "result", "not_a_number", "not_converged",
// "lost_in_rounding", "ms_fit_not_rising", "below_absolute_zero",
// "below_lowest_temperature", "no_austenite".
FERROKIN_API std::string_view value_status_name(ValueStatus status);

// Why the value is no result, in words for a message, e.g. "the T0 solves are
// lost in rounding below -70 C"; "a result" for a result.
FERROKIN_API std::string value_status_text(ValueStatus status);

}  // namespace ferrokin
