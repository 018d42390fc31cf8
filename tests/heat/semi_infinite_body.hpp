#pragma once

// The semi-infinite body the heat-flow solver is checked against, for the
// tests and the study of docs/heat-flow.md alike.

#include <ferrokin/model/heat/heat_flow.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ferrokin::semi_infinite {

// ---- Against the semi-infinite body with constant properties whose face
// meets a medium through h from t = 0:
//   (T - Ti) / (Tm - Ti) = erfc(eta) - exp(h x / k + b^2) erfc(eta + b),
//   eta = x / (2 sqrt(alpha t)), b = h sqrt(alpha t) / k.
constexpr double kConductivity = 30.0;   // W/(m K)
constexpr double kDensity = 7850.0;      // kg/m3
constexpr double kSpecificHeat = 650.0;  // J/(kg K)
constexpr double kH = 5000.0;            // W/(m2 K)
constexpr double kStart_C = 850.0;
constexpr double kMedium_C = 20.0;
constexpr double kDepth_m = 0.05;  // the far face stays at kStart_C to 1e-9 K by kEnd_s
constexpr double kEnd_s = 4.0;

inline double semi_infinite_C(double depth_m) {
  const double root = std::sqrt(kConductivity / (kDensity * kSpecificHeat) * kEnd_s);
  const double eta = depth_m / (2.0 * root);
  const double b = kH * root / kConductivity;
  return kStart_C +
         (kMedium_C - kStart_C) *
             (std::erfc(eta) - std::exp(kH * depth_m / kConductivity + b * b) * std::erfc(eta + b));
}

// The body lies along one direction of the grid, with the other direction
// one or a few cells wide and insulated: the cooled face is the bottom (along)
// or the outer face (across), planar or, along a cylinder, axisymmetric.
struct Orientation {
  std::string name;
  Geometry geometry;
  bool along;
};

inline HeatProblem semi_infinite_problem(const Orientation& o) {
  HeatProblem problem;
  problem.geometry = o.geometry;
  problem.initial_C = kStart_C;
  problem.properties = {PropertyModel::constant, kDensity, kConductivity, kSpecificHeat};
  const SurfaceCooling cooled{kH, 0.0, kMedium_C};
  if (o.along) {
    problem.across_m = 0.0125;
    problem.along_m = kDepth_m;
    problem.bottom = {cooled, cooled};
  } else {
    problem.across_m = kDepth_m;
    problem.along_m = 0.01;
    problem.outer = {cooled, cooled};
  }
  return problem;
}

inline HeatGrid semi_infinite_grid(const Orientation& o, std::int32_t cells) {
  return o.along ? HeatGrid{3, cells, 1.0, 8.0} : HeatGrid{cells, 2, 8.0, 1.0};
}

// Every cell's temperature and its depth below the cooled face at kEnd_s.
struct Field {
  std::vector<double> temperature_C;
  std::vector<double> depth_m;
};

inline Field semi_infinite_field(const Orientation& o, std::int32_t cells, const HeatSteps& steps) {
  HeatConduction field(semi_infinite_problem(o), semi_infinite_grid(o, cells), steps);
  while (field.step(kEnd_s) > 0.0) {
  }
  Field result;
  result.temperature_C.assign(field.temperatures_C().begin(), field.temperatures_C().end());
  for (std::int32_t j = 0; j < field.along_cells(); ++j) {
    for (std::int32_t i = 0; i < field.across_cells(); ++i) {
      result.depth_m.push_back(o.along ? field.along_centres_m()[static_cast<std::size_t>(j)]
                                       : kDepth_m -
                                             field.across_centres_m()[static_cast<std::size_t>(i)]);
    }
  }
  return result;
}

inline double analytic_error(const Field& field) {
  double worst = 0.0;
  for (std::size_t n = 0; n < field.depth_m.size(); ++n) {
    worst = std::max(worst, std::fabs(field.temperature_C[n] - semi_infinite_C(field.depth_m[n])));
  }
  return worst;
}

inline double largest_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (std::size_t n = 0; n < a.size(); ++n) {
    worst = std::max(worst, std::fabs(a[n] - b[n]));
  }
  return worst;
}

}  // namespace ferrokin::semi_infinite
