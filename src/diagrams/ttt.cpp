#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/units.hpp>

#include <cmath>

#include "diagrams/fractions.hpp"
#include "diagrams/ttt_rows.hpp"

namespace ferrokin {
namespace {

// The quotient (to - from) / step of a grid such as 0.3 to 0.9 by 0.1 lands a
// rounding error below a whole number; far less than this still counts as it.
constexpr double kStepSlack = 1e-9;

// The default grid of a steel with no bainite anywhere, and the reach below
// Bs of a grid whose Ms lies above Bs + 50 K (all its rows then lie below Ms).
constexpr double kNoBainiteFrom = kTttFrom;    // C
constexpr double kNoBainiteTo = kTttTo;        // C
constexpr double kBelowBsWhenMsAbove = 250.0;  // K

[[noreturn]] void refuse(ErrorKind kind, const std::string& message) {
  throw Error(kind, "ttt", message);
}

// Both bounds of the grid: those given, and those taken from Ms and Bs.
TemperatureGrid resolve(const TemperatureGrid& grid, const MsResult& ms, const BainiteStart& bs) {
  TemperatureGrid resolved = grid;
  const double step = grid.step;
  // A search that met no result found no Bs: the grid of a steel without one.
  const bool no_bs =
      bs.kind == BainiteStart::Kind::none || bs.kind == BainiteStart::Kind::no_result;
  if (!resolved.to_C) {
    resolved.to_C =
        no_bs ? kNoBainiteTo : std::ceil((bs.temperature_C + kTttAboveBs) / step) * step;
    resolved.to_C = std::fmin(*resolved.to_C, kHighestCelsius);
  }
  if (!resolved.from_C) {
    resolved.from_C = no_bs ? kNoBainiteFrom : std::floor(ms.ms_C / step) * step;
    if (!grid.to_C && (!(*resolved.from_C < *resolved.to_C) || (!no_bs && !is_result(ms.status)))) {
      // Ms above the default top: bainite forms only below Ms, and the grid
      // shows that range all the same; so it does where Ms is no result.
      resolved.from_C = std::floor((*resolved.to_C - kBelowBsWhenMsAbove) / step) * step;
    }
    resolved.from_C = std::fmax(*resolved.from_C, kLowestCelsius);
  }
  return resolved;
}

// The row's status bits and bainite from its thermodynamics: the T0' test
// where XTO400 is a result, then XTO and the driving force for vmax and the
// times. A value that is no result sets its reason's bit.
void test_row(TttRow& row, bool whole_thermo) {
  const ThermoResult& t = row.thermo;
  row.status |= row_no_result(t.xto400_status);
  if (whole_thermo) {
    row.status |= row_no_result(t.xto_status) | row_no_result(t.dg_max_status);
  }
  if (!is_result(t.xto400_status)) {
    return;
  }
  if (t.xto400 == 0.0) {
    row.status |= kRowAboveBs;
  } else if (t.xbar > t.xto400) {
    row.status |= kRowCarbonEnrichment;
  } else {
    row.bainite = is_result(t.xto_status) && is_result(t.dg_max_status);
  }
}

void check_grid(const TemperatureGrid& grid) {
  if (!(grid.step > 0.0) || !std::isfinite(grid.step)) {
    refuse(ErrorKind::out_of_range,
           "the temperature step must be finite and above 0, not " + shortest_text(grid.step));
  }
  const std::int64_t n = grid_count(grid);
  if (n < 1 || n > kMaxGridTemperatures) {
    refuse(ErrorKind::invalid_argument, "the temperature grid must hold 1 to " +
                                            std::to_string(kMaxGridTemperatures) + " temperatures");
  }
  if (!(*grid.from_C >= kLowestCelsius) || !(*grid.to_C <= kHighestCelsius)) {
    refuse(ErrorKind::out_of_range, "grid temperatures must lie within " +
                                        shortest_text(kLowestCelsius) + " to " +
                                        shortest_text(kHighestCelsius) + " C");
  }
}

void check(const TttRequest& request) {
  validate(request.steel);
  for (const std::optional<double>& bound : {request.grid.from_C, request.grid.to_C}) {
    if (bound && !(*bound >= kLowestCelsius && *bound <= kHighestCelsius)) {
      refuse(ErrorKind::out_of_range, "grid temperatures must lie within " +
                                          shortest_text(kLowestCelsius) + " to " +
                                          shortest_text(kHighestCelsius) + " C");
    }
  }
  check_fractions("ttt", request.fractions);
}

bool usable(double time) {
  return time > 0.0 && std::isfinite(time);
}

// The shortest usable time of the first fraction above Ms, and whether it is
// a nose: neither end of the grid, its neighbours' times usable and longer.
void find_nose(TttDiagram& diagram) {
  const std::vector<TttRow>& rows = diagram.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TttRow& row = rows[i];
    if (!row.bainite || (row.status & kRowBelowMs) != 0 || !usable(row.times.front())) {
      continue;
    }
    if (!diagram.shortest || row.times.front() < diagram.shortest->time) {
      diagram.shortest = Nose{i, row.temperature_C, row.times.front()};
    }
  }
  if (!diagram.shortest) {
    return;
  }
  const std::size_t i = diagram.shortest->row;
  const auto longer = [&](std::size_t k) {
    const TttRow& row = rows[k];
    return row.bainite && (row.status & kRowBelowMs) == 0 && usable(row.times.front()) &&
           row.times.front() > diagram.shortest->time;
  };
  if (i > 0 && i + 1 < rows.size() && longer(i - 1) && longer(i + 1)) {
    diagram.nose = diagram.shortest;
  }
}

}  // namespace

std::int64_t grid_count(const TemperatureGrid& grid) {
  if (!grid.from_C || !grid.to_C || !std::isfinite(*grid.from_C) || !std::isfinite(*grid.to_C) ||
      !std::isfinite(grid.step) || !(grid.step > 0.0) || *grid.from_C > *grid.to_C) {
    return 0;
  }
  const double steps = (*grid.to_C - *grid.from_C) / grid.step;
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
    const double t = *grid.from_C + static_cast<double>(i) * grid.step;
    temperatures.push_back(t > *grid.to_C ? *grid.to_C : t);
  }
  return temperatures;
}

std::string ttt_status_text(std::uint32_t status) {
  static constexpr std::pair<std::uint32_t, const char*> kNames[] = {
      {kRowAboveBs, "above_bs"},       {kRowCarbonEnrichment, "carbon_enrichment"},
      {kRowBelowMs, "below_ms"},       {kRowBadTime, "time_not_positive_or_finite"},
      {kRowBeyondVmax, "beyond_vmax"},
  };
  std::string text;
  const auto add = [&](std::string_view name) {
    text += (text.empty() ? "" : ";") + std::string(name);
  };
  for (const auto& [bit, name] : kNames) {
    if ((status & bit) != 0) {
      add(name);
    }
  }
  for (const ValueStatus reason : kValueStatuses) {
    if (!is_result(reason) && (status & row_no_result(reason)) != 0) {
      add(value_status_name(reason));
    }
  }
  return text.empty() ? "ok" : text;
}

std::int64_t TttDiagram::times_outside_plot() const {
  std::int64_t count = 0;
  for (const TttRow& row : rows) {
    for (std::size_t f = 0; f < row.times.size(); ++f) {
      const bool reachable =
          request.fraction_of == FractionOf::attainable || request.fractions[f] / row.vmax < 1.0;
      if (reachable && !usable(row.times[f])) {
        ++count;
      }
    }
  }
  return count;
}

TemperatureGrid ttt_grid(const TttRequest& request) {
  validate(request.steel);
  const AlloyComposition& composition = request.steel.composition;
  return reach_ae3(request,
                   resolve(request.grid, steel_ms(composition), bainite_start(composition)));
}

TttDiagram ttt(const TttRequest& request) {
  return ttt(request, RowThermo::every_row);
}

TttDiagram ttt(const TttRequest& request, RowThermo row_thermo) {
  check(request);
  TttDiagram diagram;
  diagram.request = request;
  const AlloyComposition& composition = request.steel.composition;
  const CompositionTerms terms = composition_terms(composition);
  const MsResult ms = steel_ms(composition);
  diagram.ms_C = ms.ms_C;
  diagram.ms_status = ms.status;
  diagram.bs = bainite_start(composition);
  diagram.grid = reach_ae3(request, resolve(request.grid, ms, diagram.bs));
  check_grid(diagram.grid);

  const std::vector<double> temperatures = grid_temperatures(diagram.grid);
  diagram.rows.reserve(temperatures.size());
  for (const double celsius : temperatures) {
    TttRow row;
    row.temperature_C = celsius;
    const double t = kCelsiusOffset + celsius;
    // Above Bs bainite seldom forms: where only the nose is wanted, the T0'
    // test comes first there and the rest of the thermodynamics only where it
    // passes.
    const bool test_first =
        row_thermo == RowThermo::where_bainite_forms &&
        (diagram.bs.kind == BainiteStart::Kind::none ||
         diagram.bs.kind == BainiteStart::Kind::no_result ||
         (diagram.bs.kind == BainiteStart::Kind::refined && celsius > diagram.bs.temperature_C));
    row.thermo = test_first ? t0_prime_at(terms, t) : thermo_at(terms, t);
    if (test_first && bainite_forms(row.thermo)) {
      row.thermo = thermo_at(terms, t);
    }
    test_row(row, !test_first || bainite_forms(row.thermo));
    if (is_result(diagram.ms_status) && celsius < diagram.ms_C) {
      row.status |= kRowBelowMs;
    }
    if (row.bainite) {
      row.vmax = bainite_limit(t, row.thermo.xto, row.thermo.xbar);
      const IsothermalKinetics kinetics(t, row.thermo.dg_max, row.vmax, request.steel.grain_size,
                                        kModelConstants, row.thermo.xbar);
      row.times.reserve(request.fractions.size());
      for (const double f : request.fractions) {
        // A fraction of the specimen is the fraction vmax makes of it; one
        // above vmax is never reached here.
        const double theta = request.fraction_of == FractionOf::attainable ? f : f / row.vmax;
        if (!(theta < 1.0)) {
          row.times.push_back(std::nan(""));
          row.status |= kRowBeyondVmax;
          continue;
        }
        row.times.push_back(kinetics.time(theta));
        if (!usable(row.times.back())) {
          row.status |= kRowBadTime;
        }
      }
    }
    diagram.rows.push_back(std::move(row));
  }
  find_nose(diagram);
  if (request.phases == Phases::all) {
    add_ttt_products(diagram);
  }
  return diagram;
}

}  // namespace ferrokin
