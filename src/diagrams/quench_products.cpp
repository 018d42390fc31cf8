/*
 * Carries the products along temperature histories and turns what forms into heat. cool_down steps
 * the heat flow and hands it the HeatRelease, if there is one; ProductRelease passes each group's
 * temperature change to its FollowedPoint, which either lets it wait or advances the products.
 * Since changes may still be waiting when the cooling ends, finish has to come before
 * quenched_point reads a point.
 */
#include "diagrams/quench_products.hpp"

#include <ferrokin/model/error.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/units.hpp>

#include <cmath>

namespace ferrokin {

namespace {

// The products wait no longer than this share of the time since the start.
constexpr double kLongestWait = 0.1;

}  // namespace

double FollowedPoint::follow(const ProductModel& model, const CompositionTerms& terms,
                             double from_C, double to_C, double duration_s) {
  // A step of no time sets the starting temperature, so that last_C is meaningful when it is
  // compared below.
  if (point_.steps == 0) {
    advance_products(model, point_, kCelsiusOffset + from_C, 0.0, Search::converged);
  }
  to_C_ = to_C;
  pending_s_ += duration_s;
  elapsed_s_ += duration_s;
  // Below Ms only the martensite changes, at the cost of one exponential: it
  // takes every step of the heat flow, so that its heat comes as the part
  // cools rather than a few kelvin's worth at once (which heated the point
  // above its lowest temperature and left it waiting there, a saw-tooth).
  if (!point_.frozen && std::fabs(to_C - point_.last_C) < stepping_.resample_K &&
      pending_s_ < kLongestWait * elapsed_s_) {
    // Nothing is lost by waiting: to_C_ and pending_s_ keep the end and the duration, and the next
    // advance covers the whole stretch. With resample_K at 5, a first wait of 3 K followed by
    // another 3 K gives one advance over 6 K. The very first step never waits, as its pending and
    // elapsed times are equal.
    return 0.0;
  }
  return advance(model, terms);
}

void FollowedPoint::finish(const ProductModel& model, const CompositionTerms& terms,
                           double medium_C) {
  // The waiting time is spent on the way to to_C_, before the jump to the medium.
  if (pending_s_ > 0.0) {
    advance(model, terms);
  }
  advance_products(model, point_, kCelsiusOffset + medium_C, 0.0, Search::converged);
}

double FollowedPoint::advance(const ProductModel& model, const CompositionTerms& terms) {
  const double from_C = point_.last_C;
  const double needed = std::ceil(std::fabs(to_C_ - from_C) / stepping_.max_step_K);
  // 12 K with a largest step of 5 K gives ceil(2.4) = 3 substeps of 4 K. A hold needs 0 but still
  // takes one, so that its time counts. The cap comes before the cast; beyond it the substeps grow
  // larger than max_step_K.
  const std::int32_t n =
      needed > 1.0 ? static_cast<std::int32_t>(std::fmin(needed, kMostHistorySubsteps)) : 1;
  const double steps = static_cast<double>(n);
  double heat_J_per_kg = 0.0;
  for (std::int32_t j = 1; j <= n; ++j) {
    // The last substep takes to_C_ itself, so that rounding in the interpolation cannot shift the
    // end point.
    const double celsius =
        j == n ? to_C_ : from_C + (to_C_ - from_C) * (static_cast<double>(j) / steps);
    const double kelvin = kCelsiusOffset + celsius;
    const ProductStep formed =
        advance_products(model, point_, kelvin, pending_s_ / steps, Search::converged);
    const double fraction = formed.ferrite + formed.pearlite + formed.bainite + formed.martensite;
    if (fraction != 0.0) {
      heat_J_per_kg += fraction * transformation_enthalpy(terms, kelvin);
    }
  }
  pending_s_ = 0.0;
  return heat_J_per_kg;
}

// Keeps a reference to the model, which must outlive this object. The composition terms are worked
// out once, as every release needs them.
ProductRelease::ProductRelease(const ProductModel& model, std::vector<FollowedPoint> points)
    : model_(model),
      terms_(composition_terms(model.steel().composition)),
      points_(std::move(points)) {}

// A step that ends a wait returns the heat of the whole stretch since the products last moved, not
// just its own share.
double ProductRelease::release(const HeatReleaseStep& step) {
  return points_[static_cast<std::size_t>(step.group)].follow(model_, terms_, step.start_C,
                                                              step.end_C, step.step_s);
}

void check_coupling(const QuenchCoupling& coupling, std::span<const double> media_C,
                    const char* routine) {
  for (const double step : {coupling.max_step_K, coupling.release_step_K}) {
    if (!(step >= kFinestHistoryStep && std::isfinite(step))) {
      throw Error(ErrorKind::out_of_range, routine,
                  "the largest step of the products, " + shortest_text(step) +
                      " K, is not a finite value of at least " + shortest_text(kFinestHistoryStep) +
                      " K");
    }
  }
  for (const double medium : media_C) {
    // With a medium at 25 C, end_C must be at least 45 C. An infinite end_C would pass the
    // comparison, hence the second test.
    if (!(coupling.end_C >= medium + kEndAboveMedium_K && std::isfinite(coupling.end_C))) {
      throw Error(ErrorKind::out_of_range, routine,
                  "the end temperature " + shortest_text(coupling.end_C) + " C lies less than " +
                      shortest_text(kEndAboveMedium_K) + " K above the medium at " +
                      shortest_text(medium) + " C: the part would take too long to reach it");
    }
  }
}

void cool_down(HeatConduction& field, HeatRelease* material, std::size_t points,
               const std::function<double(std::size_t)>& temperature_C, double end_C,
               const std::function<void(double)>& after_step, PointHistories& histories,
               const char* routine) {
  // The temperatures are reset here but time_s is only appended to, so it must come in empty for
  // the two to keep matching entries.
  histories.temperature_C.assign(points, {});
  const auto record = [&] {
    histories.time_s.push_back(field.time_s());
    for (std::size_t p = 0; p < points; ++p) {
      histories.temperature_C[p].push_back(temperature_C(p));
    }
  };
  record();
  for (bool hot = true; hot;) {
    const double step_s = field.step(kLongestHeatTime_s, material);
    // A step of no time means that the heat flow has used up kLongestHeatTime_s.
    if (step_s == 0.0) {
      throw Error(ErrorKind::out_of_range, routine,
                  "the part does not cool below " + shortest_text(end_C) + " C within " +
                      shortest_text(kLongestHeatTime_s) + " s");
    }
    // Recorded before the callback, which may read the last two temperatures as the ends of this
    // step.
    record();
    after_step(step_s);
    hot = false;
    for (std::size_t p = 0; p < points && !hot; ++p) {
      // One point not yet below end_C is enough to go on; the negation counts NaN as hot.
      hot = !(histories.temperature_C[p].back() < end_C);
    }
  }
}

QuenchedPoint quenched_point(const ProductModel& model, const FollowedPoint& followed,
                             double position_m, std::span<const double> time_s,
                             std::span<const double> temperature_C) {
  const ProductPoint& point = followed.products();
  QuenchedPoint result;
  result.position_m = position_m;
  result.cooling = cooling_characteristics(time_s, temperature_C);
  result.products = product_fractions(point);
  result.hardness = final_hardness(model, point);
  result.product_flags = point.flags;
  return result;
}

}  // namespace ferrokin
