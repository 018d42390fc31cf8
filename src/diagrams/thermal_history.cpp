/*
 * Follows a steel through a temperature history given row by row and reports the phases present at
 * each row. add() checks a row, cuts the interval since the previous one into steps and sends them
 * through step(), which moves the carried state on; row() then turns that state into output. With
 * a ProductModel the state is products_; without one it is the bainite point_ with its Ms. Rows
 * must come in order of time, since each starts from the state the last one left. Once frozen_ is
 * set, step() changes nothing.
 */
#include <ferrokin/diagrams/thermal_history.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/martensite.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/units.hpp>

#include <cmath>

namespace ferrokin {
namespace {

// products_row() casts a ProductStatus to a HistoryStatus by number, so the two must agree value
// by value; a reordering on either side stops the build here. no_result is not compared: row()
// sets it itself on the path without a model.
static_assert(
    static_cast<int>(HistoryStatus::transforming) ==
        static_cast<int>(ProductStatus::transforming) &&
    static_cast<int>(HistoryStatus::no_bainite) == static_cast<int>(ProductStatus::no_bainite) &&
    static_cast<int>(HistoryStatus::maximum_reached) ==
        static_cast<int>(ProductStatus::maximum_reached) &&
    static_cast<int>(HistoryStatus::martensite) == static_cast<int>(ProductStatus::martensite) &&
    static_cast<int>(HistoryStatus::no_bainite_carbon_out_of_range) ==
        static_cast<int>(ProductStatus::no_bainite_carbon_out_of_range) &&
    static_cast<int>(HistoryStatus::no_bainite_no_result) ==
        static_cast<int>(ProductStatus::no_bainite_no_result) &&
    static_cast<int>(HistoryStatus::no_austenite) == static_cast<int>(ProductStatus::no_austenite));

constexpr double kAusteniteFraction = 1.0;  // a history starts all austenite

[[noreturn]] void refuse(ErrorKind kind, const std::string& message) {
  throw Error(kind, "ThermalHistory", message);
}

}  // namespace

// Refines whichever setting is in force, as a positive substeps overrides max_step: 4 substeps
// become 8, or, with substeps 0, a max_step of 5 K becomes 2.5 K. The result can fall outside the
// constructor's limits and is then refused there.
HistoryOptions halved(const HistoryOptions& options) {
  HistoryOptions finer = options;
  if (options.substeps > 0) {
    finer.substeps = options.substeps * 2;
  } else {
    finer.max_step = options.max_step / 2.0;
  }
  return finer;
}

std::string_view phases_name(Phases phases) {
  return phases == Phases::bainite ? "bainite" : "all";
}

std::string_view status_name(HistoryStatus status) {
  switch (status) {
    case HistoryStatus::transforming:
      return "transforming";
    case HistoryStatus::no_bainite:
      return "no_bainite";
    case HistoryStatus::maximum_reached:
      return "maximum_reached";
    case HistoryStatus::no_bainite_carbon_out_of_range:
      return "no_bainite_carbon_out_of_range";
    case HistoryStatus::no_bainite_no_result:
      return "no_bainite_no_result";
    case HistoryStatus::no_austenite:
      return "no_austenite";
    case HistoryStatus::no_result:
      return "no_result";
    case HistoryStatus::martensite:
      break;
  }
  return "martensite";
}

ThermalHistory::ThermalHistory(const Steel& steel, const HistoryOptions& options)
    : steel_(steel), options_(options) {
  validate(steel);
  if (options.substeps > kMostHistorySubsteps) {
    refuse(ErrorKind::out_of_range, "at most " + std::to_string(kMostHistorySubsteps) +
                                        " substeps to an interval, not " +
                                        std::to_string(options.substeps));
  }
  // max_step matters only without a fixed count of substeps. The test is negated so that a NaN,
  // which fails the comparison, is refused too.
  if (options.substeps < 1 &&
      !(options.max_step >= kFinestHistoryStep && std::isfinite(options.max_step))) {
    refuse(ErrorKind::out_of_range, "the largest step must be a finite " +
                                        shortest_text(kFinestHistoryStep) + " K or more, not " +
                                        shortest_text(options.max_step) + " K");
  }
  terms_ = composition_terms(steel.composition);
  if (options.phases == Phases::all) {
    model_ = std::make_shared<const ProductModel>(steel, options.ae3);
  }
}

namespace {

const Steel& steel_of(const std::shared_ptr<const ProductModel>& model) {
  if (!model) {
    refuse(ErrorKind::invalid_argument, "no model of the products given");
  }
  return model->steel();
}

}  // namespace

// Delegating with phases set to bainite keeps the first constructor from building a second model;
// the body then restores the requested phases and takes the given one. When only bainite is asked
// for, the model supplies the steel and is not kept.
ThermalHistory::ThermalHistory(std::shared_ptr<const ProductModel> model,
                               const HistoryOptions& options)
    : ThermalHistory(steel_of(model), [&] {
        HistoryOptions bainite = options;
        bainite.phases = Phases::bainite;  // the model is not made again
        return bainite;
      }()) {
  options_.phases = options.phases;
  if (options.phases == Phases::all) {
    model_ = std::move(model);
  }
}

Hardness ThermalHistory::hardness() const {
  if (!model_) {
    Hardness none;
    none.status = HardnessStatus::no_product;
    return none;
  }
  return final_hardness(*model_, products_);
}

void ThermalHistory::step(double celsius, double duration) {
  if (frozen_) {
    return;
  }
  if (model_) {
    last_products_ =
        advance_products(*model_, products_, kCelsiusOffset + celsius, duration, options_.search);
    ++steps_;
    ms_ = products_.ms_C;
    frozen_ = products_.frozen;
    return;
  }
  last_step_ = advance(point_, steel_.composition, steel_.grain_size, kCelsiusOffset + celsius,
                       duration, options_.search);
  ++steps_;
  // The Ms of the austenite left, at every step: once the temperature falls
  // below it the bainite stops growing, wherever the rows of the history lie.
  // Once the search has floored Ms, the richer austenite of later steps keeps it.
  if (steps_ == 1 || ms_ > kAbsoluteZeroCelsius) {
    const MsResult ms =
        residual_ms(terms_, kAusteniteFraction, point_.fraction * kAusteniteFraction,
                    kCelsiusOffset + celsius, cooling_ms_window(celsius));
    ms_ = ms.ms_C;
    ms_status_ = ms.status;
  }
  // Strict, so at exactly Ms the growth goes on. It is set after the advance: the step that first
  // finds Ms above its temperature has already moved the bainite on.
  frozen_ = ms_ > celsius;
}

// The refusals come before any state is changed, so after one of them the history stands as it
// was.
HistoryRow ThermalHistory::add(double time, double celsius) {
  if (!std::isfinite(time)) {
    refuse(ErrorKind::invalid_argument, "the time " + shortest_text(time) + " s is not finite");
  }
  if (!(celsius >= kLowestCelsius && celsius <= kHighestCelsius)) {
    refuse(ErrorKind::out_of_range, "the temperature " + shortest_text(celsius) +
                                        " C lies outside " + shortest_text(kLowestCelsius) +
                                        " to " + shortest_text(kHighestCelsius) + " C");
  }
  if (rows_ > 0 && time < last_time_) {
    refuse(ErrorKind::invalid_argument, "the time " + shortest_text(time) + " s goes back before " +
                                            shortest_text(last_time_) + " s");
  }
  // Measured from the lowest temperature so far, not from the last row, so that small rises within
  // the tolerance cannot add up to a large one. With a model a rise is accepted and flagged below.
  const bool rises = rows_ > 0 && celsius > lowest_celsius_ + kHistoryRiseTolerance;
  if (rises && !model_) {
    refuse(ErrorKind::invalid_argument,
           "the temperature rises to " + shortest_text(celsius) + " C, more than " +
               shortest_text(kHistoryRiseTolerance) + " K above the lowest so far, " +
               shortest_text(lowest_celsius_) + " C (the model is one of cooling)");
  }

  if (rows_ == 0) {
    // The first row has no interval behind it; a step of zero duration sets Ms and the frozen
    // state for its temperature.
    step(celsius, 0.0);
  } else {
    // The interval's inner points, interpolated in C from its first row as
    // heat treatment 4 interpolates its schedule, then the row itself.
    const double from_celsius = last_celsius_;
    const double from_time = last_time_;
    std::int32_t n = options_.substeps;
    if (n < 1) {
      // Cooling by 20 K with a max_step of 3 K gives ceil(6.67) = 7 steps, while a hold gives 0
      // and so takes a single step. The cap is applied before the cast, which could not represent
      // a very large quotient.
      const double needed = std::ceil(std::fabs(celsius - from_celsius) / options_.max_step);
      n = needed > 1.0 ? static_cast<std::int32_t>(std::fmin(needed, kMostHistorySubsteps)) : 1;
    }
    const double steps = static_cast<double>(n);
    const double d_celsius = (from_celsius - celsius) / steps;
    const double d_time = (time - from_time) / steps;
    double before = from_time;
    for (std::int32_t j = 2; j <= n && !frozen_; ++j) {
      // From 500 C at 10 s to 470 C at 16 s with n = 3, the loop steps to 490 C and 480 C for 2 s
      // each, and the closing step takes 470 C with the 2 s left. Each time is reckoned from the
      // interval's start and the last step uses the row's own values, so rounding does not build
      // up.
      const double at = static_cast<double>(j - 1) * d_time + from_time;
      step(from_celsius - static_cast<double>(j - 1) * d_celsius, at - before);
      before = at;
    }
    step(celsius, time - before);
  }
  if (rises) {
    products_.flags |= kTemperatureRose;
  }
  ++rows_;
  last_time_ = time;
  last_celsius_ = celsius;
  lowest_celsius_ = rows_ == 1 ? celsius : std::fmin(lowest_celsius_, celsius);
  return row(time, celsius);
}

HistoryRow ThermalHistory::row(double time, double celsius) {
  HistoryRow r;
  r.time = time;
  r.temperature_C = celsius;
  if (model_) {
    return products_row(r, celsius);
  }
  r.bainite_fraction = point_.fraction * kAusteniteFraction;
  r.vmax = last_step_.bainite_possible ? last_step_.vmax : 0.0;
  const double austenite = kAusteniteFraction - r.bainite_fraction;
  r.ms_C = ms_;
  r.ms_status = ms_status_;
  if (frozen_) {
    // Both estimates divide the same austenite, 1 less the bainite: the exponential one fills the
    // main columns, the iterative one those ending in _iteration.
    const MartensiteEstimates m = estimate_martensite(ms_, celsius, austenite);
    r.martensite = m.exponential.martensite;
    r.retained_austenite = m.exponential.retained;
    r.martensite_iteration = m.iteration.martensite;
    r.retained_iteration = m.iteration.retained;
    r.status = HistoryStatus::martensite;
  } else {
    r.retained_austenite = austenite;
    r.retained_iteration = austenite;
    r.step_status = last_step_.status;
    // The order matters: a step without a result is reported as such before its other fields are
    // consulted, and a reached maximum counts only where bainite is possible.
    r.status = !is_result(last_step_.status)  ? HistoryStatus::no_result
               : !last_step_.bainite_possible ? HistoryStatus::no_bainite
               : last_step_.maximum_reached   ? HistoryStatus::maximum_reached
                                              : HistoryStatus::transforming;
  }
  return r;
}

HistoryRow ThermalHistory::products_row(HistoryRow r, double celsius) {
  // step() returns at once when frozen, so products_ may still stand at an earlier temperature; an
  // advance of zero duration brings it to the row's.
  if (frozen_ && rows_ > 0 && products_.last_C != celsius) {
    // Below Ms the rows' own temperatures only move the martensite on.
    last_products_ =
        advance_products(*model_, products_, kCelsiusOffset + celsius, 0.0, options_.search);
  }
  const ProductPoint& p = products_;
  r.ferrite_fraction = p.ferrite;
  r.pearlite_fraction = p.pearlite;
  r.bainite_fraction = p.bainite;
  r.austenite_carbon_wt = p.austenite_carbon_wt;
  r.flags = p.flags;
  r.vmax = last_products_.vmax;
  r.ms_C = p.ms_C;
  r.ms_status = p.ms_status;
  r.step_status = last_products_.no_result;
  r.martensite = p.martensite;
  r.retained_austenite = p.austenite();
  if (p.frozen) {
    const MartensiteSplit it =
        estimate_martensite(p.ms_C, p.lowest_C, p.frozen_austenite).iteration;
    r.martensite_iteration = it.martensite;
    // Austenite is what the other phases leave: ferrite 0.2, pearlite 0.1, bainite 0.3 and
    // martensite 0.35 give 0.05.
    r.retained_iteration = 1.0 - (p.ferrite + p.pearlite + p.bainite + it.martensite);
  } else {
    r.retained_iteration = r.retained_austenite;
  }
  r.status = static_cast<HistoryStatus>(p.status);  // the same statuses, in the same order
  return r;
}

}  // namespace ferrokin
