#include "diagrams/ttt.hpp"

#include <cmath>
#include <stdexcept>

#include "thermo/solute_state.hpp"
#include "transform/model_constants.hpp"
#include "transform/mv.hpp"
#include "transform/newf.hpp"

namespace ferrokin::diagrams {
namespace {

// The quotient (to - from) / step of a grid such as 0.3 to 0.9 by 0.1 lands a
// rounding error below a whole number; far less than this still counts as it.
constexpr double kStepSlack = 1e-9;

constexpr double kBsResolution = 0.1;  // K

void check(const TttRequest& request) {
  if (const auto fault = steel_fault(request.steel)) {
    throw std::invalid_argument(*fault);
  }
  const std::int64_t n = grid_count(request.grid);
  if (n < 1 || n > kMaxGridTemperatures) {
    throw std::invalid_argument("the temperature grid must hold 1 to 2000 temperatures");
  }
  if (!(request.grid.from >= kLowestCelsius) || !(request.grid.to <= kHighestCelsius)) {
    throw std::invalid_argument("grid temperatures must lie within -200 to 1500 C");
  }
  if (request.fractions.empty()) {
    throw std::invalid_argument("no fraction to compute");
  }
  for (const double f : request.fractions) {
    if (!(f > 0.0 && f < 1.0)) {
      throw std::invalid_argument("fractions must lie strictly between 0 and 1");
    }
  }
}

// Bisection between a temperature where bainite forms and one above it where
// it does not, until they are kBsResolution apart; the one that forms is kept.
double refine_bs(SoluteState& state, const AlloyComposition& composition, double forms_kelvin,
                 double not_kelvin) {
  while (not_kelvin - forms_kelvin > kBsResolution) {
    const double middle = 0.5 * (forms_kelvin + not_kelvin);
    if (bainite_forms(pelm(state, composition, middle))) {
      forms_kelvin = middle;
    } else {
      not_kelvin = middle;
    }
  }
  return forms_kelvin;
}

}  // namespace

std::int64_t grid_count(const TemperatureGrid& grid) {
  if (!std::isfinite(grid.from) || !std::isfinite(grid.to) || !std::isfinite(grid.step) ||
      !(grid.step > 0.0) || grid.from > grid.to) {
    return 0;
  }
  const double steps = (grid.to - grid.from) / grid.step;
  if (!(steps < static_cast<double>(kMaxGridTemperatures))) {
    return kMaxGridTemperatures + 1;
  }
  return static_cast<std::int64_t>(std::floor(steps + kStepSlack)) + 1;
}

std::vector<double> grid_temperatures(const TemperatureGrid& grid) {
  const std::int64_t n = grid_count(grid);
  std::vector<double> temperatures;
  temperatures.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    const double t = grid.from + static_cast<double>(i) * grid.step;
    temperatures.push_back(t > grid.to ? grid.to : t);
  }
  return temperatures;
}

bool bainite_forms(const ThermoResult& thermo) {
  return thermo.xto400 != 0.0 && !(thermo.xbar > thermo.xto400);
}

std::int64_t TttDiagram::times_outside_plot() const {
  std::int64_t count = 0;
  for (const TttRow& row : rows) {
    for (const double t : row.times) {
      if (!(t > 0.0 && std::isfinite(t))) {
        ++count;
      }
    }
  }
  return count;
}

TttDiagram ttt(const TttRequest& request) {
  check(request);
  TttDiagram diagram;
  diagram.request = request;
  const AlloyComposition& composition = request.steel.composition;
  const std::vector<double> temperatures = grid_temperatures(request.grid);
  diagram.rows.reserve(temperatures.size());

  SoluteState state;
  for (const double celsius : temperatures) {
    TttRow row;
    row.celsius = celsius;
    const double t = kCelsiusToKelvin + celsius;
    row.thermo = pelm(state, composition, t);
    row.bainite = bainite_forms(row.thermo);
    if (row.bainite) {
      row.vmax = mv(t, row.thermo.xto, row.thermo.xbar);
      // The fractions are fractions of the attainable bainite: theta itself.
      const IsothermalKinetics kinetics(t, row.thermo.dg_max, row.vmax, request.steel.grain_size,
                                        kModelConstants, row.thermo.xbar);
      row.times.reserve(request.fractions.size());
      for (const double theta : request.fractions) {
        row.times.push_back(kinetics.time(theta));
      }
    }
    diagram.rows.push_back(std::move(row));
  }

  diagram.ms_celsius = steel_ms(composition);

  for (std::size_t i = diagram.rows.size(); i-- > 0;) {
    if (!diagram.rows[i].bainite) {
      continue;
    }
    if (i + 1 == diagram.rows.size()) {
      diagram.bs = {BainiteStart::Kind::at_grid_top, diagram.rows[i].celsius};
    } else {
      const double kelvin =
          refine_bs(state, composition, kCelsiusToKelvin + diagram.rows[i].celsius,
                    kCelsiusToKelvin + diagram.rows[i + 1].celsius);
      diagram.bs = {BainiteStart::Kind::refined, kelvin - kCelsiusToKelvin};
    }
    break;
  }

  for (std::size_t i = 0; i < diagram.rows.size(); ++i) {
    const TttRow& row = diagram.rows[i];
    if (!row.bainite) {
      continue;
    }
    const double time = row.times.front();
    if (time > 0.0 && std::isfinite(time) && (!diagram.nose || time < diagram.nose->time)) {
      diagram.nose = Nose{i, row.celsius, time};
    }
  }
  return diagram;
}

}  // namespace ferrokin::diagrams
