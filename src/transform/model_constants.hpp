#pragma once

namespace ferrokin {

// Constants of the bainite kinetics.
struct ModelConstants {
  double k1_over_u = 0.0;  // K1/u, mm^-1 s
  double lambda1 = 0.0;    // Lambda 1
  double k2 = 0.0;         // K2, J/mol
  double lambda2 = 0.0;    // Lambda 2
};

// The values every run uses.
inline constexpr ModelConstants kModelConstants{34.458, 147.5, 20980.0, 30.327};

}  // namespace ferrokin
