#include <ferrokin/error.hpp>
#include <ferrokin/kinetics.hpp>
#include <ferrokin/martensite_start.hpp>
#include <ferrokin/text.hpp>
#include <ferrokin/ttt.hpp>
#include <ferrokin/units.hpp>

#include <cmath>

namespace ferrokin {
namespace {

// The quotient (to - from) / step of a grid such as 0.3 to 0.9 by 0.1 lands a
// rounding error below a whole number; far less than this still counts as it.
constexpr double kStepSlack = 1e-9;

constexpr double kBsResolution = 0.1;  // K

[[noreturn]] void refuse(ErrorKind kind, const std::string& message) {
  throw Error(kind, "ttt", message);
}

void check(const TttRequest& request) {
  validate(request.steel);
  const std::int64_t n = grid_count(request.grid);
  if (n < 1 || n > kMaxGridTemperatures) {
    refuse(ErrorKind::invalid_argument, "the temperature grid must hold 1 to " +
                                            std::to_string(kMaxGridTemperatures) + " temperatures");
  }
  if (!(request.grid.from >= kLowestCelsius) || !(request.grid.to <= kHighestCelsius)) {
    refuse(ErrorKind::out_of_range, "grid temperatures must lie within " +
                                        shortest_text(kLowestCelsius) + " to " +
                                        shortest_text(kHighestCelsius) + " C");
  }
  if (request.fractions.empty() || request.fractions.size() > kMaxFractions) {
    refuse(ErrorKind::invalid_argument,
           "1 to " + std::to_string(kMaxFractions) + " fractions are needed");
  }
  for (const double f : request.fractions) {
    if (!(f > 0.0 && f < 1.0)) {
      refuse(ErrorKind::out_of_range,
             "fractions must lie strictly between 0 and 1, not " + shortest_text(f));
    }
  }
}

// Bisection between a temperature where bainite forms and one above it where
// it does not, until they are kBsResolution apart; the one that forms is kept.
double refine_bs(const AlloyComposition& composition, double forms_kelvin, double not_kelvin) {
  while (not_kelvin - forms_kelvin > kBsResolution) {
    const double middle = 0.5 * (forms_kelvin + not_kelvin);
    if (bainite_forms(thermo_at(composition, middle))) {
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

  for (const double celsius : temperatures) {
    TttRow row;
    row.celsius = celsius;
    const double t = kCelsiusOffset + celsius;
    row.thermo = thermo_at(composition, t);
    row.bainite = bainite_forms(row.thermo);
    if (row.bainite) {
      row.vmax = bainite_limit(t, row.thermo.xto, row.thermo.xbar);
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

  diagram.ms_celsius = steel_ms(composition).ms;

  for (std::size_t i = diagram.rows.size(); i-- > 0;) {
    if (!diagram.rows[i].bainite) {
      continue;
    }
    if (i + 1 == diagram.rows.size()) {
      diagram.bs = {BainiteStart::Kind::at_grid_top, diagram.rows[i].celsius};
    } else {
      const double kelvin = refine_bs(composition, kCelsiusOffset + diagram.rows[i].celsius,
                                      kCelsiusOffset + diagram.rows[i + 1].celsius);
      diagram.bs = {BainiteStart::Kind::refined, kelvin - kCelsiusOffset};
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

}  // namespace ferrokin
