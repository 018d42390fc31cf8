#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/model/heat/heat_flow.hpp>
#include <ferrokin/model/products/product_point.hpp>

namespace ferrokin {

// The products at the points of a quench as the heat flow cools them, and
// the heat they release: what the end-quench curve and the quenched section
// share.

// How the products at a point follow its history.
struct ProductStepping {
  // The products take a step once the temperature has moved this much (K)
  // since their last, or a tenth of the time since the start has passed: a
  // step of the heat flow of a slowly cooling point then costs nothing, and
  // a hold is still followed. Below the Ms of the austenite left they take
  // every step.
  double resample_K = kDefaultMaxStep;
  // Each of their steps is split, linearly in time and temperature, into
  // steps of at most this (K).
  double max_step_K = kDefaultMaxStep;
};

// The products at one point of a part as its temperature history comes in,
// a step of the heat flow at a time.
class FollowedPoint {
 public:
  explicit FollowedPoint(ProductStepping stepping = {}) : stepping_(stepping) {}
  // The point's temperature went from from_C to to_C in duration_s; the
  // first call starts the history at from_C. Returns the heat the products
  // released, J/kg: the fractions formed times transformation_enthalpy at
  // the temperature they formed at (0 while the step waits).
  double follow(const ProductModel& model, const CompositionTerms& terms, double from_C,
                double to_C, double duration_s);
  // What waits taken, then a last step of no time to the medium's temperature
  // (C), where only the martensite still changes.
  void finish(const ProductModel& model, const CompositionTerms& terms, double medium_C);
  const ProductPoint& products() const { return point_; }

 private:
  double advance(const ProductModel& model, const CompositionTerms& terms);

  ProductStepping stepping_;
  ProductPoint point_;
  double to_C_ = 0.0;       // where the history has got to
  double pending_s_ = 0.0;  // the time since the products' last step
  double elapsed_s_ = 0.0;  // since the start
};

// The products of each node group of the heat flow, releasing their heat.
class ProductRelease final : public HeatRelease {
 public:
  // One point per group, in the order of the groups.
  ProductRelease(const ProductModel& model, std::vector<FollowedPoint> points);
  double release(const HeatReleaseStep& step) override;
  std::span<FollowedPoint> points() { return points_; }

 private:
  const ProductModel& model_;
  CompositionTerms terms_;
  std::vector<FollowedPoint> points_;
};

// The coupling's settings checked (Error naming `routine` otherwise): a
// largest step of products finite and at least kFinestHistoryStep, an end
// temperature finite and at least kEndAboveMedium_K above every medium.
inline constexpr double kEndAboveMedium_K = 20.0;
void check_coupling(const QuenchCoupling& coupling, std::span<const double> media_C,
                    const char* routine);

// Steps `field` until every point followed lies below end_C: each point's
// temperature (`temperature_C(p)` for p below `points`) is recorded into
// `histories` at the start and after every step, then `after_step(step_s)`
// is called. Error naming `routine` where the part does not cool so far
// within kLongestHeatTime_s.
void cool_down(HeatConduction& field, HeatRelease* material, std::size_t points,
               const std::function<double(std::size_t)>& temperature_C, double end_C,
               const std::function<void(double)>& after_step, PointHistories& histories,
               const char* routine);

// A followed point's result: its cooling from the history, its products and
// their hardness.
QuenchedPoint quenched_point(const ProductModel& model, const FollowedPoint& point,
                             double position_m, std::span<const double> time_s,
                             std::span<const double> temperature_C);

}  // namespace ferrokin
