#pragma once

#include <array>

namespace ferrokin {

// Caller-held workspace of the eight mole fractions, in the order carbon,
// silicon, manganese, nickel, molybdenum, chromium, vanadium, iron. Every
// thermodynamic evaluation overwrites all eight.
struct SoluteState {
  std::array<double, 8> mole_fractions{};
};

}  // namespace ferrokin
