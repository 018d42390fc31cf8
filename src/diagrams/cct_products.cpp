#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/cct_products.hpp>
#include <ferrokin/model/units.hpp>
#include "shared/parallel.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <span>

namespace ferrokin {
namespace {

struct Share {
  double ProductFractions::*field;
  ProductLine CoolingProducts::*line;
};

constexpr Share kShares[] = {
    {&ProductFractions::ferrite, &CoolingProducts::ferrite},
    {&ProductFractions::pearlite, &CoolingProducts::pearlite},
    {&ProductFractions::bainite, &CoolingProducts::bainite},
    {&ProductFractions::martensite, &CoolingProducts::martensite},
};

// The fraction of the criterion's product that decides it.
double criterion_share(ProductCriterion criterion) {
  switch (criterion) {
    case ProductCriterion::martensite_above_50:
      return 0.5;
    case ProductCriterion::martensite_above_90:
      return 0.9;
    case ProductCriterion::ferrite_below_1:
      break;
  }
  return 0.01;
}

// The steps of a history of the two rows (0 s, start) and (cooling_time,
// finish) in `substeps` steps, interpolated as ThermalHistory does, so that
// `ferrokin path --substeps` of those rows gives the same bits: `take` is
// handed each step's (time, temperature, duration) and says whether to go on.
template <typename Take>
void linear_steps(double start, double finish, double cooling_time, std::int32_t substeps,
                  Take take) {
  if (!take(0.0, start, 0.0)) {
    return;
  }
  const double steps = static_cast<double>(substeps);
  const double d_celsius = (start - finish) / steps;
  const double d_time = cooling_time / steps;
  double before = 0.0;
  for (std::int32_t j = 2; j <= substeps; ++j) {
    const double at = static_cast<double>(j - 1) * d_time;
    if (!take(at, start - static_cast<double>(j - 1) * d_celsius, at - before)) {
      return;
    }
    before = at;
  }
  take(cooling_time, finish, cooling_time - before);
}

// The state every linear cooling from start to finish in `substeps` steps
// reaches before anything it forms depends on how fast it cools: the steps
// above Ae3 (where ferrite can form), Ae1, the Vr temperature and the
// bainite's start, where each step only works out the Ms of the austenite and
// finds that nothing forms. Those steps are taken once and shared by every
// cooling of the diagram and every trial of the narrowing, to the same bits.
struct CommonStart {
  ProductPoint point;
  std::int32_t steps = 0;  // the steps taken, the start temperature's included
};

CommonStart common_start(const ProductModel& model, double start, double finish,
                         std::int32_t substeps, Search search) {
  const CriticalTemperatures& critical = model.critical();
  CommonStart common;
  // Any duration will do: none of the steps kept reads it.
  linear_steps(start, finish, 1.0, substeps, [&](double, double celsius, double duration) {
    const bool ferrite_waits = !critical.ferrite_possible || celsius >= critical.ae3_C;
    if (!ferrite_waits || !(celsius >= critical.ae1_C)) {
      return false;
    }
    ProductPoint next = common.point;
    advance_products(model, next, kCelsiusOffset + celsius, duration, search);
    const bool nothing_formed = next.ferrite == 0.0 && next.pearlite == 0.0 &&
                                next.bainite == 0.0 && next.martensite == 0.0;
    // The Vr is the rate of the step that crosses its temperature.
    if (next.frozen || !nothing_formed || next.status != ProductStatus::no_bainite ||
        next.vr_C_per_h != 0.0) {
      return false;
    }
    common.point = next;
    ++common.steps;
    return true;
  });
  return common;
}

// Steps a cooling from the common start: `take` is handed each step's (time,
// temperature, duration, whether the step was taken already by the common
// start) and says whether to go on.
template <typename Take>
void steps_after(const CommonStart& common, double start, double finish, double cooling_time,
                 std::int32_t substeps, Take take) {
  std::int32_t k = 0;
  linear_steps(start, finish, cooling_time, substeps,
               [&](double time, double celsius, double duration) {
                 const bool shared = k < common.steps;
                 ++k;
                 return take(time, celsius, duration, shared);
               });
}

// Whether a trial cooling of the narrowing is decided at `point` for
// `criterion`: it fails the criterion whatever follows (ferrite only grows;
// the martensite is at most the austenite left), or it is below the Ms of the
// austenite left, where only the martensite moves on, and that by the lowest
// temperature alone, or no austenite is left.
bool decided(ProductCriterion criterion, const ProductPoint& point) {
  if (point.frozen || point.austenite() == 0.0) {
    return true;
  }
  const double share = criterion_share(criterion);
  return criterion == ProductCriterion::ferrite_below_1 ? point.ferrite >= share
                                                        : point.austenite() < share;
}

// The least share whose logarithm a margin takes: no ferrite formed, or no
// austenite left beside the martensite, counts as this much.
constexpr double kLeastShare = 1e-12;

// The margin by which products miss the criterion: negative where they meet
// it, in logarithms: the first ferrite of a cooling, and the first of what
// the martensite does not take, grow about as powers of the cooling time, so
// that the false position in the logarithms of both lands close to the
// boundary at once.
double margin(ProductCriterion criterion, const ProductFractions& f) {
  const double share = criterion_share(criterion);
  return criterion == ProductCriterion::ferrite_below_1
             ? std::log(std::fmax(f.ferrite, kLeastShare) / share)
             : std::log(std::fmax(1.0 - f.martensite, kLeastShare) / (1.0 - share));
}

// The narrowing of one criterion's critical cooling: the bracket in the
// logarithm of the time, a cooling that meets the criterion (lo) and one that
// does not (hi), with their margins.
struct Bracket {
  ProductCriterion criterion = ProductCriterion::ferrite_below_1;
  double lo = 0.0;
  double hi = 0.0;
  double g_lo = 0.0;
  double g_hi = 0.0;
  std::int32_t side = 0;  // the side moved the last time: -1 low, +1 high
  std::int32_t trials = 0;

  // The reported time, the geometric mean of the bracket, lies within
  // kCriticalTimeTolerance of every time inside the bracket.
  bool narrow() const { return hi - lo <= 2.0 * std::log1p(kCriticalTimeTolerance); }
  bool inside(double x) const { return x > lo && x < hi; }

  // The next trial: the false position of the margins' zero, kept at least
  // nine tenths of the narrow width from either end, so that a good estimate
  // next to one end closes the bracket with the trial that follows.
  double next() const {
    const double width = 2.0 * std::log1p(kCriticalTimeTolerance);
    const double middle = 0.5 * (lo + hi);
    if (hi - lo < 1.8 * width || !(g_hi > g_lo)) {
      return middle;
    }
    const double x = lo - g_lo * (hi - lo) / (g_hi - g_lo);
    return std::clamp(x, lo + 0.9 * width, hi - 0.9 * width);
  }

  // Takes a trial at x with margin g that meets the criterion or not
  // (`holds`), halving the margin of the side that stays where the same side
  // moves twice (the Illinois form of regula falsi).
  void take(double x, double g, bool holds) {
    ++trials;
    if (holds) {
      g = std::fmin(g, 0.0);
      lo = x;
      g_lo = g;
      if (side == -1) {
        g_hi *= 0.5;
      }
      side = -1;
    } else {
      hi = x;
      g_hi = std::fmax(g, 0.0);
      if (side == 1) {
        g_lo *= 0.5;
      }
      side = 1;
    }
  }
};

// The products of a trial cooling, as far as they decide every criterion of
// `open`: those of cooling_products wherever `meets` reads them.
ProductFractions trial_products(const ProductModel& model, const CommonStart& common, double start,
                                double finish, double cooling_time, std::int32_t substeps,
                                Search search, const std::vector<ProductCriterion>& open) {
  ProductPoint point;
  steps_after(common, start, finish, cooling_time, substeps,
              [&](double, double celsius, double duration, bool shared) {
                if (shared) {
                  point = common.point;
                  return true;
                }
                advance_products(model, point, kCelsiusOffset + celsius, duration, search);
                return !std::all_of(open.begin(), open.end(),
                                    [&](ProductCriterion c) { return decided(c, point); });
              });
  if (point.frozen && point.last_C != finish) {
    advance_products(model, point, kCelsiusOffset + finish, 0.0, search);
  }
  return product_fractions(point);
}

// The critical coolings of `criteria`, narrowed together: each trial cooling
// is followed as far as it decides every criterion whose bracket holds its
// time, and narrows each of them.
std::vector<ProductCritical> narrow_criticals(const ProductModel& model, double start,
                                              double finish, std::int32_t substeps,
                                              const std::vector<double>& times,
                                              const std::vector<CoolingProducts>& products,
                                              std::span<const ProductCriterion> criteria,
                                              Search search) {
  std::vector<std::size_t> order(times.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
  std::vector<ProductCritical> found;
  std::vector<Bracket> brackets;
  for (const ProductCriterion criterion : criteria) {
    ProductCritical critical;
    critical.criterion = criterion;
    // Walking up from the fastest cooling: the last that meets the criterion
    // before the first that does not. Faster coolings leave less ferrite and
    // more martensite.
    std::optional<std::size_t> holds;
    std::optional<std::size_t> fails;
    for (const std::size_t i : order) {
      if (meets(criterion, products[i].fractions)) {
        holds = i;
        continue;
      }
      fails = i;
      break;
    }
    if (!fails) {
      critical.kind = ProductCritical::Kind::longer_than_listed;
      critical.cooling_time = times[*holds];
    } else if (!holds) {
      critical.kind = ProductCritical::Kind::shorter_than_listed;
      critical.cooling_time = times[*fails];
    } else {
      Bracket b;
      b.criterion = criterion;
      b.lo = std::log(times[*holds]);
      b.hi = std::log(times[*fails]);
      b.g_lo = margin(criterion, products[*holds].fractions);
      b.g_hi = margin(criterion, products[*fails].fractions);
      brackets.push_back(b);
    }
    found.push_back(critical);
  }
  const CommonStart common =
      brackets.empty() ? CommonStart{} : common_start(model, start, finish, substeps, search);
  for (Bracket& b : brackets) {
    while (!b.narrow()) {
      const double x = b.next();
      std::vector<ProductCriterion> open;
      for (const Bracket& other : brackets) {
        if (other.inside(x) && !other.narrow()) {
          open.push_back(other.criterion);
        }
      }
      const ProductFractions f =
          trial_products(model, common, start, finish, std::exp(x), substeps, search, open);
      for (Bracket& other : brackets) {
        if (other.inside(x) && !other.narrow()) {
          other.take(x, margin(other.criterion, f), meets(other.criterion, f));
        }
      }
    }
  }
  for (const Bracket& b : brackets) {
    const auto at = std::find_if(found.begin(), found.end(), [&](const ProductCritical& c) {
      return c.criterion == b.criterion;
    });
    at->kind = ProductCritical::Kind::found;
    at->cooling_time = std::exp(0.5 * (b.lo + b.hi));
    at->coolings_followed = b.trials;
  }
  for (ProductCritical& critical : found) {
    critical.cooling_rate = (start - finish) / critical.cooling_time;
    critical.t8_5 = t8_5(start, finish, critical.cooling_time);
  }
  return found;
}

}  // namespace

namespace {

CoolingProducts products_from(const ProductModel& model, const CommonStart& common, double start,
                              double finish, double cooling_time, std::int32_t substeps,
                              Search search) {
  std::vector<ProductFractions> states;
  std::vector<double> times;
  std::vector<double> temperatures;
  states.reserve(static_cast<std::size_t>(substeps) + 1);
  ProductPoint point;
  steps_after(common, start, finish, cooling_time, substeps,
              [&](double time, double celsius, double duration, bool shared) {
                if (shared) {
                  point = common.point;
                } else {
                  advance_products(model, point, kCelsiusOffset + celsius, duration, search);
                }
                states.push_back(product_fractions(point));
                times.push_back(time);
                temperatures.push_back(celsius);
                return true;
              });

  CoolingProducts products;
  products.fractions = states.back();
  products.hardness = final_hardness(model, point);
  products.flags = point.flags;
  products.martensite_started = point.frozen;
  products.ms_C = point.ms_C;
  for (const Share& share : kShares) {
    ProductLine& line = products.*share.line;
    const double end = products.fractions.*share.field;
    for (std::size_t k = 0; k < states.size(); ++k) {
      const double f = states[k].*share.field;
      if (!line.start && f >= kProductLineShare) {
        line.start = ProductCrossing{k, times[k], temperatures[k]};
      }
      if (end >= 2.0 * kProductLineShare && f >= end - kProductLineShare) {
        line.finish = ProductCrossing{k, times[k], temperatures[k]};
        break;
      }
    }
  }
  return products;
}

}  // namespace

CoolingProducts cooling_products(const ProductModel& model, double start, double finish,
                                 double cooling_time, std::int32_t substeps, Search search) {
  return products_from(model, common_start(model, start, finish, substeps, search), start, finish,
                       cooling_time, substeps, search);
}

std::vector<CoolingProducts> cooling_products(const ProductModel& model, double start,
                                              double finish, const std::vector<double>& times,
                                              std::int32_t substeps, Search search,
                                              std::int32_t threads) {
  const CommonStart common = common_start(model, start, finish, substeps, search);
  std::vector<CoolingProducts> products(times.size());
  for_each_index(times.size(), threads, [&](std::size_t i) {
    products[i] = products_from(model, common, start, finish, times[i], substeps, search);
  });
  return products;
}

const char* product_criterion_name(ProductCriterion criterion) {
  switch (criterion) {
    case ProductCriterion::martensite_above_50:
      return "martensite_50";
    case ProductCriterion::martensite_above_90:
      return "martensite_90";
    case ProductCriterion::ferrite_below_1:
      break;
  }
  return "ferrite_1";
}

const char* product_critical_kind_name(ProductCritical::Kind kind) {
  switch (kind) {
    case ProductCritical::Kind::shorter_than_listed:
      return "shorter_than_listed";
    case ProductCritical::Kind::longer_than_listed:
      return "longer_than_listed";
    case ProductCritical::Kind::found:
      break;
  }
  return "found";
}

bool meets(ProductCriterion criterion, const ProductFractions& fractions) {
  const double share = criterion_share(criterion);
  return criterion == ProductCriterion::ferrite_below_1 ? fractions.ferrite < share
                                                        : fractions.martensite >= share;
}

ProductCritical product_critical(const ProductModel& model, double start, double finish,
                                 std::int32_t substeps, const std::vector<double>& times,
                                 const std::vector<CoolingProducts>& products,
                                 ProductCriterion criterion, Search search) {
  return narrow_criticals(model, start, finish, substeps, times, products, {&criterion, 1}, search)
      .front();
}

std::vector<ProductCritical> product_criticals(const ProductModel& model, double start,
                                               double finish, std::int32_t substeps,
                                               const std::vector<double>& times,
                                               const std::vector<CoolingProducts>& products,
                                               Search search) {
  return narrow_criticals(model, start, finish, substeps, times, products, kProductCriteria,
                          search);
}

void add_cct_products(CctDiagram& diagram, std::int32_t threads) {
  const CctRequest& request = diagram.request;
  const ProductModel model(request.steel, request.ae3);
  diagram.critical_temperatures = model.critical();
  const std::vector<double>& times = request.cooling_times;
  const std::int32_t substeps =
      cooling_substeps(request.start_C, request.finish_C, request.max_step);
  std::vector<CoolingProducts> products = cooling_products(
      model, request.start_C, request.finish_C, times, substeps, request.search, threads);
  diagram.product_criticals = product_criticals(model, request.start_C, request.finish_C, substeps,
                                                times, products, request.search);
  for (std::size_t i = 0; i < times.size() && i < diagram.runs.size(); ++i) {
    diagram.runs[i].products = std::move(products[i]);
  }
}

}  // namespace ferrokin
