#include <ferrokin/model/error.hpp>
#include <ferrokin/model/heat/heat_flow.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/numerics.hpp"
#include "heat/heat_grid.hpp"
#include "heat/thermal_properties.hpp"
#include "heat/tridiagonal.hpp"

namespace ferrokin {
namespace {

constexpr std::int32_t kMostCells = 4096;            // a direction
constexpr double kStefanBoltzmann = 5.670374419e-8;  // W/(m2 K4)
// Radiation needs the absolute temperature: here 273.15 K, not the
// programs' 273 K offset of the printed Celsius values.
constexpr double kAbsoluteZero_C = -273.15;

// The sides of the body that may be cooled, in the order of their boundary
// arrays.
constexpr std::int32_t kOuter = 0;
constexpr std::int32_t kBottom = 1;
constexpr std::int32_t kTop = 2;

[[noreturn]] void refuse(ErrorKind kind, const std::string& message) {
  throw Error(kind, "HeatConduction", message);
}

void require_positive(double value, const char* what, const char* unit) {
  if (!(value > 0.0 && std::isfinite(value))) {
    refuse(ErrorKind::out_of_range, std::string(what) + " must be a finite value above 0 " + unit +
                                        ", not " + shortest_text(value) + " " + unit);
  }
}

void require_temperature(double value_C, const char* what) {
  if (!(value_C >= kLowestCelsius && value_C <= kHighestCelsius)) {
    refuse(ErrorKind::out_of_range, std::string(what) + " " + shortest_text(value_C) +
                                        " C lies outside " + shortest_text(kLowestCelsius) +
                                        " to " + shortest_text(kHighestCelsius) + " C");
  }
}

void require_cooling(const SurfaceCooling& cooling, const char* face) {
  const double h = cooling.heat_transfer_W_per_m2K;
  if (!(h >= 0.0 && std::isfinite(h))) {
    refuse(ErrorKind::out_of_range, std::string("the heat-transfer coefficient of the ") + face +
                                        " must be a finite 0 W/(m2 K) or more, not " +
                                        shortest_text(h) + " W/(m2 K)");
  }
  if (!(cooling.emissivity >= 0.0 && cooling.emissivity <= 1.0)) {
    refuse(ErrorKind::out_of_range, std::string("the emissivity of the ") + face + " " +
                                        shortest_text(cooling.emissivity) + " lies outside 0 to 1");
  }
  require_temperature(cooling.medium_C, (std::string("the medium of the ") + face).c_str());
}

void require_cells(std::int32_t cells, double grading, const char* direction) {
  if (cells < 1 || cells > kMostCells) {
    refuse(ErrorKind::out_of_range, std::string("the cells ") + direction + " must be 1 to " +
                                        std::to_string(kMostCells) + ", not " +
                                        std::to_string(cells));
  }
  if (!(grading >= 1.0 && std::isfinite(grading))) {
    refuse(ErrorKind::out_of_range, std::string("the grading ") + direction +
                                        " must be a finite 1 or more, not " +
                                        shortest_text(grading));
  }
}

void validate(const HeatProblem& problem, const HeatGrid& grid, const HeatSteps& steps) {
  require_positive(problem.across_m, "the size across", "m");
  require_positive(problem.along_m, "the size along", "m");
  require_temperature(problem.initial_C, "the initial temperature");
  if (!(problem.transfer_s >= 0.0 && std::isfinite(problem.transfer_s))) {
    refuse(ErrorKind::out_of_range, "the transfer time must be a finite 0 s or more, not " +
                                        shortest_text(problem.transfer_s) + " s");
  }
  require_cooling(problem.outer.transfer, "outer face in transfer");
  require_cooling(problem.outer.quench, "outer face in the quench");
  require_cooling(problem.bottom.transfer, "bottom face in transfer");
  require_cooling(problem.bottom.quench, "bottom face in the quench");
  require_cooling(problem.top.transfer, "top face in transfer");
  require_cooling(problem.top.quench, "top face in the quench");
  require_positive(problem.properties.density_kg_per_m3, "the density", "kg/m3");
  if (problem.properties.model == PropertyModel::constant) {
    require_positive(problem.properties.conductivity_W_per_mK, "the conductivity", "W/(m K)");
    require_positive(problem.properties.specific_heat_J_per_kgK, "the specific heat", "J/(kg K)");
  }
  require_cells(grid.across_cells, grid.across_grading, "across");
  require_cells(grid.along_cells, grid.along_grading, "along");
  require_positive(steps.first_s, "the first step", "s");
  require_positive(steps.largest_s, "the largest step", "s");
  if (!(steps.growth >= 1.0 && std::isfinite(steps.growth))) {
    refuse(ErrorKind::out_of_range, "the growth of the steps must be a finite 1 or more, not " +
                                        shortest_text(steps.growth));
  }
  if (steps.damped_steps < 0) {
    refuse(ErrorKind::out_of_range,
           "the damped steps must be 0 or more, not " + std::to_string(steps.damped_steps));
  }
}

// The effective heat-transfer coefficient of a face, W/(m2 K): convection plus
// radiation linearised about the face's temperature, (T_s^2 + T_m^2)(T_s + T_m)
// e sigma in absolute temperatures, so that the loss is h (T_s - T_m). The face
// temperature is estimated from the cell beside it with one correction for the
// coefficient's own effect: cell_conductance is k / d of the half cell.
double effective_h(const SurfaceCooling& cooling, double cell_C, double cell_conductance) {
  const double convection = cooling.heat_transfer_W_per_m2K;
  if (cooling.emissivity == 0.0) {
    return convection;
  }
  const double medium_K = cooling.medium_C - kAbsoluteZero_C;
  const auto radiation = [&](double surface_C) {
    const double surface_K = surface_C - kAbsoluteZero_C;
    return cooling.emissivity * kStefanBoltzmann *
           ((ipow(surface_K, 2) + ipow(medium_K, 2)) * (surface_K + medium_K));
  };
  const double first = convection + radiation(cell_C);
  const double surface_C =
      (cell_conductance * cell_C + first * cooling.medium_C) / (cell_conductance + first);
  return convection + radiation(surface_C);
}

}  // namespace

HeatRelease::~HeatRelease() = default;

HeatSteps halved(const HeatSteps& steps) {
  HeatSteps finer = steps;
  finer.first_s = steps.first_s / 2.0;
  finer.largest_s = steps.largest_s / 2.0;
  finer.growth = std::sqrt(steps.growth);
  finer.damped_steps = steps.damped_steps * 2;
  return finer;
}

HeatConduction::HeatConduction(const HeatProblem& problem, const HeatGrid& grid,
                               const HeatSteps& steps)
    : problem_(problem), steps_(steps), nx_(grid.across_cells), nz_(grid.along_cells) {
  validate(problem, grid, steps);
  // The finest cells lie at the cooled faces: across at the outer face, along
  // at the bottom.
  xf_ = graded_faces(problem.across_m, nx_, grid.across_grading, true);
  zf_ = graded_faces(problem.along_m, nz_, grid.along_grading, false);
  const auto nx = static_cast<std::size_t>(nx_);
  const auto nz = static_cast<std::size_t>(nz_);
  const std::size_t nodes = nx * nz;
  xc_.resize(nx);
  zc_.resize(nz);
  for (std::size_t i = 0; i < nx; ++i) {
    xc_[i] = 0.5 * (xf_[i] + xf_[i + 1]);
  }
  for (std::size_t j = 0; j < nz; ++j) {
    zc_[j] = 0.5 * (zf_[j] + zf_[j + 1]);
  }
  const bool round = problem.geometry == Geometry::axisymmetric;
  area_x_.resize(nx + 1);
  area_z_.resize(nx);
  for (std::size_t i = 0; i <= nx; ++i) {
    area_x_[i] = round ? 2.0 * std::numbers::pi * xf_[i] : 1.0;
  }
  for (std::size_t i = 0; i < nx; ++i) {
    area_z_[i] =
        round ? std::numbers::pi * (ipow(xf_[i + 1], 2) - ipow(xf_[i], 2)) : xf_[i + 1] - xf_[i];
  }
  volume_.resize(nodes);
  mass_.resize(nodes);
  for (std::size_t j = 0; j < nz; ++j) {
    for (std::size_t i = 0; i < nx; ++i) {
      volume_[j * nx + i] = area_z_[i] * (zf_[j + 1] - zf_[j]);
      mass_[j * nx + i] = problem.properties.density_kg_per_m3 * volume_[j * nx + i];
    }
  }
  field_C_.assign(nodes, problem.initial_C);
  previous_C_ = field_C_;
  work_.resize(nodes);
  estimate_C_.resize(nodes);
  capacity_.resize(nodes);
  k_.resize(nodes);
  for (std::size_t n = 0; n < nodes; ++n) {
    k_[n] = conductivity_of(problem.properties, field_C_[n]);
  }
  gx_.resize(nz * (nx + 1));
  gz_.resize((nz + 1) * nx);
  bx_.resize(nz);
  bz_.resize(2 * nx);
  surface_h_.assign(nz + 2 * nx, 0.0);
  a_.resize(nodes);
  b_.resize(nodes);
  c_.resize(nodes);
  d_.resize(nodes);
  next_step_s_ = std::min(steps.first_s, steps.largest_s);
}

std::int32_t HeatConduction::group_count() const {
  return problem_.groups == ReleaseGroups::each_row ? nz_ : nx_ * nz_;
}

void HeatConduction::properties(std::span<const double> estimate) {
  for (std::size_t n = 0; n < field_C_.size(); ++n) {
    k_[n] = conductivity_of(problem_.properties, estimate[n]);
    capacity_[n] = volumetric_heat_of(problem_.properties, estimate[n]) * volume_[n];
  }
}

// The conductances of the step between neighbouring cells, the two half cells
// in series, and those of the cooled faces with their sources (W/K, W): the
// half cell in series with the surface's 1/h.
void HeatConduction::conductances(double time_end_s, std::span<const double> estimate) {
  const auto nx = static_cast<std::size_t>(nx_);
  const auto nz = static_cast<std::size_t>(nz_);
  const bool quench = time_end_s > problem_.transfer_s;
  const auto cooling = [&](const FaceCooling& face) -> const SurfaceCooling& {
    return quench ? face.quench : face.transfer;
  };
  const SurfaceCooling& outer = cooling(problem_.outer);
  const SurfaceCooling& bottom = cooling(problem_.bottom);
  const SurfaceCooling& top = cooling(problem_.top);
  const auto surface = [&](const SurfaceCooling& face, double area, double half, std::size_t cell,
                           std::size_t slot, double& source) {
    const double inner = k_[cell] / half;
    const double h = effective_h(face, estimate[cell], inner);
    surface_h_[slot] = h;
    const double g = h > 0.0 ? area / (1.0 / inner + 1.0 / h) : 0.0;
    source = g * face.medium_C;
    return g;
  };
  for (std::size_t j = 0; j < nz; ++j) {
    const double dz = zf_[j + 1] - zf_[j];
    double* g = &gx_[j * (nx + 1)];
    g[0] = 0.0;  // the axis or the plane of symmetry
    for (std::size_t i = 1; i < nx; ++i) {
      const double resistance =
          (xf_[i] - xc_[i - 1]) / k_[j * nx + i - 1] + (xc_[i] - xf_[i]) / k_[j * nx + i];
      g[i] = area_x_[i] * dz / resistance;
    }
    g[nx] = surface(outer, area_x_[nx] * dz, xf_[nx] - xc_[nx - 1], j * nx + nx - 1, j, bx_[j]);
  }
  for (std::size_t i = 0; i < nx; ++i) {
    gz_[i] = surface(bottom, area_z_[i], zc_[0] - zf_[0], i, nz + i, bz_[i]);
    gz_[nz * nx + i] = surface(top, area_z_[i], zf_[nz] - zc_[nz - 1], (nz - 1) * nx + i,
                               nz + nx + i, bz_[nx + i]);
  }
  for (std::size_t j = 1; j < nz; ++j) {
    const double resistance_below = zf_[j] - zc_[j - 1];
    const double resistance_above = zc_[j] - zf_[j];
    for (std::size_t i = 0; i < nx; ++i) {
      const double resistance =
          resistance_below / k_[(j - 1) * nx + i] + resistance_above / k_[j * nx + i];
      gz_[j * nx + i] = area_z_[i] / resistance;
    }
  }
}

double HeatConduction::step(double until_s, HeatRelease* material) {
  if (!(until_s <= kLongestHeatTime_s && std::isfinite(until_s))) {
    refuse(ErrorKind::out_of_range, "the end of the steps must be a finite time up to " +
                                        shortest_text(kLongestHeatTime_s) + " s, not " +
                                        shortest_text(until_s) + " s");
  }
  if (time_s_ >= until_s) {
    return 0.0;
  }
  const bool before_quench = time_s_ < problem_.transfer_s;
  double dt = std::min(next_step_s_, until_s - time_s_);
  if (before_quench) {
    dt = std::min(dt, problem_.transfer_s - time_s_);
  }
  const bool damped = since_change_ < steps_.damped_steps;
  const double theta = damped ? 1.0 : 0.5;
  const auto nx = static_cast<std::size_t>(nx_);
  const auto nz = static_cast<std::size_t>(nz_);
  const std::size_t nodes = field_C_.size();

  // The properties and the boundaries at the estimate of the temperature the
  // step stands for: its start for a damped step, else its middle from the
  // last step's rate (second order with theta 1/2).
  if (damped || since_change_ == 0) {
    std::copy(field_C_.begin(), field_C_.end(), estimate_C_.begin());
  } else {
    const double reach = 0.5 * dt / last_step_s_;
    for (std::size_t n = 0; n < nodes; ++n) {
      estimate_C_[n] = field_C_[n] + reach * (field_C_[n] - previous_C_[n]);
    }
  }
  properties(estimate_C_);
  const double time_end_s =
      (before_quench && time_s_ + dt >= problem_.transfer_s) ? problem_.transfer_s : time_s_ + dt;
  conductances(time_end_s, estimate_C_);

  // The fluxes into each cell across (a_) and along (b_), without the
  // boundaries' sources, at the start of the step (W).
  for (std::size_t j = 0; j < nz; ++j) {
    const double* g = &gx_[j * (nx + 1)];
    const double* row_C = &field_C_[j * nx];
    for (std::size_t i = 0; i < nx; ++i) {
      double flux = -(g[i] + g[i + 1]) * row_C[i];
      if (i > 0) {
        flux += g[i] * row_C[i - 1];
      }
      if (i + 1 < nx) {
        flux += g[i + 1] * row_C[i + 1];
      }
      a_[j * nx + i] = flux;
    }
  }
  for (std::size_t j = 0; j < nz; ++j) {
    const double* below = &gz_[j * nx];
    const double* above = &gz_[(j + 1) * nx];
    for (std::size_t i = 0; i < nx; ++i) {
      const std::size_t n = j * nx + i;
      double flux = -(below[i] + above[i]) * field_C_[n];
      if (j > 0) {
        flux += below[i] * field_C_[n - nx];
      }
      if (j + 1 < nz) {
        flux += above[i] * field_C_[n + nx];
      }
      b_[n] = flux;
    }
  }
  // The predictor, explicit in both directions with the sources, then the
  // correction across: (C - theta dt A_x) Y1 = C Y0 - theta dt A_x U.
  for (std::size_t j = 0; j < nz; ++j) {
    for (std::size_t i = 0; i < nx; ++i) {
      const std::size_t n = j * nx + i;
      double sources = 0.0;
      if (i + 1 == nx) {
        sources += bx_[j];
      }
      if (j == 0) {
        sources += bz_[i];
      }
      if (j + 1 == nz) {
        sources += bz_[nx + i];
      }
      d_[n] = capacity_[n] * field_C_[n] + dt * ((a_[n] + b_[n]) + sources) - theta * dt * a_[n];
    }
  }
  for (std::size_t j = 0; j < nz; ++j) {
    const double* g = &gx_[j * (nx + 1)];
    for (std::size_t i = 0; i < nx; ++i) {
      const std::size_t n = j * nx + i;
      work_[n] = capacity_[n] + theta * dt * (g[i] + g[i + 1]);
      a_[n] = -theta * dt * g[i];
      c_[n] = -theta * dt * g[i + 1];
    }
  }
  solve_tridiagonal(nx, nz, 1, nx, a_.data(), work_.data(), c_.data(), d_.data());
  // Then along: (C - theta dt A_z) Y2 = C Y1 - theta dt A_z U, every column at once.
  for (std::size_t n = 0; n < nodes; ++n) {
    d_[n] = capacity_[n] * d_[n] - theta * dt * b_[n];
  }
  for (std::size_t j = 0; j < nz; ++j) {
    const double* below = &gz_[j * nx];
    const double* above = &gz_[(j + 1) * nx];
    for (std::size_t i = 0; i < nx; ++i) {
      const std::size_t n = j * nx + i;
      work_[n] = capacity_[n] + theta * dt * (below[i] + above[i]);
      a_[n] = -theta * dt * below[i];
      c_[n] = -theta * dt * above[i];
    }
  }
  solve_tridiagonal(nz, nx, nx, 1, a_.data(), work_.data(), c_.data(), d_.data());
  previous_C_.swap(field_C_);
  field_C_.swap(d_);

  time_s_ = time_end_s;
  ++steps_taken_;
  last_step_s_ = dt;
  if (material != nullptr) {
    release(*material, dt, previous_C_);
  }
  if (before_quench && time_s_ >= problem_.transfer_s) {
    // The quench begins: the schedule starts again.
    since_change_ = 0;
    next_step_s_ = std::min(steps_.first_s, steps_.largest_s);
  } else {
    ++since_change_;
    next_step_s_ = std::min(next_step_s_ * steps_.growth, steps_.largest_s);
  }
  return dt;
}

// Each group's mass-weighted temperatures at the start and the end of the
// step, the model's release for it, and that heat added to the group's cells
// through the capacity the step used, so that it shows up in full.
void HeatConduction::release(HeatRelease& material, double step_s, std::span<const double> start) {
  const auto nx = static_cast<std::size_t>(nx_);
  HeatReleaseStep at;
  at.time_s = time_s_;
  at.step_s = step_s;
  const auto add = [&](std::size_t n, double q) {
    field_C_[n] += q * mass_[n] / capacity_[n];
    released_J_ += q * mass_[n];
  };
  if (problem_.groups == ReleaseGroups::each_node) {
    for (std::size_t n = 0; n < field_C_.size(); ++n) {
      at.group = static_cast<std::int32_t>(n);
      at.start_C = start[n];
      at.end_C = field_C_[n];
      add(n, material.release(at));
    }
    return;
  }
  for (std::int32_t j = 0; j < nz_; ++j) {
    const std::size_t row = static_cast<std::size_t>(j) * nx;
    double mass = 0.0;
    double start_sum = 0.0;
    double end_sum = 0.0;
    for (std::size_t i = 0; i < nx; ++i) {
      mass += mass_[row + i];
      start_sum += mass_[row + i] * start[row + i];
      end_sum += mass_[row + i] * field_C_[row + i];
    }
    at.group = j;
    at.start_C = start_sum / mass;
    at.end_C = end_sum / mass;
    const double q = material.release(at);
    for (std::size_t i = 0; i < nx; ++i) {
      add(row + i, q);
    }
  }
}

// The temperature of a face from the cell beside it and the face's last
// effective coefficient: the flux through the half cell equals the loss.
double HeatConduction::face_temperature_C(std::int32_t side, std::int32_t line) const {
  const auto nx = static_cast<std::size_t>(nx_);
  const auto nz = static_cast<std::size_t>(nz_);
  const auto l = static_cast<std::size_t>(line);
  const bool quench = time_s_ > problem_.transfer_s;
  std::size_t cell;
  std::size_t slot;
  double half;
  const FaceCooling* face;
  if (side == kOuter) {
    cell = l * nx + nx - 1;
    slot = l;
    half = xf_[nx] - xc_[nx - 1];
    face = &problem_.outer;
  } else if (side == kBottom) {
    cell = l;
    slot = nz + l;
    half = zc_[0] - zf_[0];
    face = &problem_.bottom;
  } else {
    cell = (nz - 1) * nx + l;
    slot = nz + nx + l;
    half = zf_[nz] - zc_[nz - 1];
    face = &problem_.top;
  }
  const double h = surface_h_[slot];
  const double medium_C = quench ? face->quench.medium_C : face->transfer.medium_C;
  const double inner = k_[cell] / half;
  return (inner * field_C_[cell] + h * medium_C) / (inner + h);
}

double HeatConduction::temperature_at(const FieldPoint& point) const {
  if (!(point.across_m >= 0.0 && point.across_m <= problem_.across_m && point.along_m >= 0.0 &&
        point.along_m <= problem_.along_m)) {
    throw Error(ErrorKind::out_of_range, "temperature_at",
                "the point (" + shortest_text(point.across_m) + " m, " +
                    shortest_text(point.along_m) + " m) lies outside the body of " +
                    shortest_text(problem_.across_m) + " m by " + shortest_text(problem_.along_m) +
                    " m");
  }
  // Positions on the grid of the centres with the faces at both ends: index 0
  // is the lower face, 1 .. n the centres, n + 1 the upper face.
  const auto bracket = [](std::span<const double> centres, double end, double at, std::int32_t& low,
                          double& weight) {
    const auto n = static_cast<std::int32_t>(centres.size());
    const auto position = [&](std::int32_t e) {
      return e == 0 ? 0.0 : (e == n + 1 ? end : centres[static_cast<std::size_t>(e - 1)]);
    };
    low = static_cast<std::int32_t>(std::upper_bound(centres.begin(), centres.end(), at) -
                                    centres.begin());
    low = std::min(low, n);
    const double x0 = position(low);
    const double x1 = position(low + 1);
    weight = x1 > x0 ? (at - x0) / (x1 - x0) : 0.0;
  };
  std::int32_t ie;
  std::int32_t je;
  double wx;
  double wz;
  bracket(xc_, problem_.across_m, point.across_m, ie, wx);
  bracket(zc_, problem_.along_m, point.along_m, je, wz);
  // The value at an extended index pair: at the axis or the plane of symmetry
  // that of the first cell (no flux), at a cooled face its face temperature,
  // at a corner the mean of the two faces' values beside it.
  const auto value = [&](std::int32_t e, std::int32_t f) {
    const std::int32_t i = std::clamp(e - 1, 0, nx_ - 1);
    const std::int32_t j = std::clamp(f - 1, 0, nz_ - 1);
    const bool outer = e == nx_ + 1;
    const bool bottom = f == 0;
    const bool top = f == nz_ + 1;
    if (!outer && !bottom && !top) {
      return field_C_[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) +
                      static_cast<std::size_t>(i)];
    }
    const double along_face =
        bottom ? face_temperature_C(kBottom, i) : (top ? face_temperature_C(kTop, i) : 0.0);
    if (!outer) {
      return along_face;
    }
    const double across_face = face_temperature_C(kOuter, j);
    return (bottom || top) ? 0.5 * (across_face + along_face) : across_face;
  };
  const double low = value(ie, je) + wx * (value(ie + 1, je) - value(ie, je));
  const double high = value(ie, je + 1) + wx * (value(ie + 1, je + 1) - value(ie, je + 1));
  return low + wz * (high - low);
}

}  // namespace ferrokin
