#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/cct_products.hpp>
#include <ferrokin/model/units.hpp>
#include "shared/parallel.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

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

// The next trial of the narrowing, in the logarithm of the time: the false
// position of the margins' zero, moved towards the middle of the bracket by
// half, which keeps the narrowing from creeping up on one side where the
// margins bend (the martensite near the bainite's nose).
double side_x(double lo, double hi, double g_lo, double g_hi) {
  const double middle = 0.5 * (lo + hi);
  if (!(g_hi > g_lo)) {
    return middle;
  }
  return 0.5 * (middle + (lo - g_lo * (hi - lo) / (g_hi - g_lo)));
}

// Whether a trial cooling of the narrowing is decided at `point`: it fails
// the criterion whatever follows (ferrite only grows; the martensite is at
// most the austenite left), or it is below the Ms of the austenite left,
// where only the martensite moves on, and that by the lowest temperature alone.
bool decided(ProductCriterion criterion, const ProductPoint& point) {
  if (point.frozen) {
    return true;
  }
  const double share = criterion_share(criterion);
  return criterion == ProductCriterion::ferrite_below_1 ? point.ferrite >= share
                                                        : point.austenite() < share;
}

// The products of a trial cooling, as far as they decide the criterion:
// those of cooling_products wherever `meets` reads them.
ProductFractions trial_products(const ProductModel& model, double start, double finish,
                                double cooling_time, std::int32_t substeps, Search search,
                                ProductCriterion criterion) {
  ProductPoint point;
  linear_steps(start, finish, cooling_time, substeps, [&](double, double celsius, double duration) {
    advance_products(model, point, kCelsiusOffset + celsius, duration, search);
    return !decided(criterion, point);
  });
  if (point.frozen && point.last_C != finish) {
    advance_products(model, point, kCelsiusOffset + finish, 0.0, search);
  }
  return product_fractions(point);
}

}  // namespace

CoolingProducts cooling_products(const ProductModel& model, double start, double finish,
                                 double cooling_time, std::int32_t substeps, Search search) {
  std::vector<ProductFractions> states;
  std::vector<double> times;
  std::vector<double> temperatures;
  states.reserve(static_cast<std::size_t>(substeps) + 1);
  ProductPoint point;
  linear_steps(start, finish, cooling_time, substeps,
               [&](double time, double celsius, double duration) {
                 advance_products(model, point, kCelsiusOffset + celsius, duration, search);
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
  std::vector<std::size_t> order(times.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
  ProductCritical critical;
  critical.criterion = criterion;
  // Walking up from the fastest cooling: the last that meets the criterion
  // before the first that does not. Faster coolings leave less ferrite and
  // more martensite.
  double holds = 0.0;
  double fails = 0.0;
  bool bracketed = false;
  for (const std::size_t i : order) {
    if (meets(criterion, products[i].fractions)) {
      holds = times[i];
      continue;
    }
    fails = times[i];
    bracketed = holds > 0.0;
    if (!bracketed) {
      critical.kind = ProductCritical::Kind::shorter_than_listed;
      critical.cooling_time = times[i];
    }
    break;
  }
  if (!bracketed && critical.kind != ProductCritical::Kind::shorter_than_listed) {
    critical.kind = ProductCritical::Kind::longer_than_listed;
    critical.cooling_time = holds;
  }
  if (bracketed) {
    // Regula falsi in the logarithm of the time on the margin by which a
    // cooling misses the criterion (negative where it holds), with the
    // Illinois halving of the side that stays: the margins change smoothly
    // with the time, so that a few coolings narrow the bracket.
    const auto margin = [&](const ProductFractions& f) {
      return criterion == ProductCriterion::ferrite_below_1
                 ? f.ferrite - criterion_share(criterion)
                 : criterion_share(criterion) - f.martensite;
    };
    const auto listed_margin = [&](double t) {
      const std::size_t i =
          static_cast<std::size_t>(std::find(times.begin(), times.end(), t) - times.begin());
      return margin(products[i].fractions);
    };
    double lo = std::log(holds);
    double hi = std::log(fails);
    double g_lo = listed_margin(holds);
    double g_hi = listed_margin(fails);
    std::int32_t side = 0;  // the side kept the last time: -1 low, +1 high
    while (fails > holds * (1.0 + kCriticalTimeTolerance)) {
      double x = side_x(lo, hi, g_lo, g_hi);
      // Keep the trial well inside the bracket, so that each narrows it.
      const double inner = 0.01 * (hi - lo);
      x = std::clamp(x, lo + inner, hi - inner);
      const double trial = std::exp(x);
      ++critical.coolings_followed;
      const double g =
          margin(trial_products(model, start, finish, trial, substeps, search, criterion));
      if (g < 0.0) {
        holds = trial;
        lo = x;
        g_lo = g;
        if (side == -1) {
          g_hi *= 0.5;
        }
        side = -1;
      } else {
        fails = trial;
        hi = x;
        g_hi = g;
        if (side == 1) {
          g_lo *= 0.5;
        }
        side = 1;
      }
    }
    critical.kind = ProductCritical::Kind::found;
    critical.cooling_time = std::sqrt(holds * fails);
  }
  critical.cooling_rate = (start - finish) / critical.cooling_time;
  critical.t8_5 = t8_5(start, finish, critical.cooling_time);
  return critical;
}

void add_cct_products(CctDiagram& diagram, std::int32_t threads) {
  const CctRequest& request = diagram.request;
  const ProductModel model(request.steel, request.ae3);
  diagram.critical_temperatures = model.critical();
  const std::vector<double>& times = request.cooling_times;
  const std::int32_t substeps =
      cooling_substeps(request.start_C, request.finish_C, request.max_step);
  std::vector<CoolingProducts> products(times.size());
  for_each_index(times.size(), threads, [&](std::size_t i) {
    products[i] = cooling_products(model, request.start_C, request.finish_C, times[i], substeps,
                                   request.search);
  });
  constexpr std::size_t kCriteria = std::size(kProductCriteria);
  diagram.product_criticals.assign(kCriteria, ProductCritical{});
  for_each_index(kCriteria, threads, [&](std::size_t c) {
    diagram.product_criticals[c] =
        product_critical(model, request.start_C, request.finish_C, substeps, times, products,
                         kProductCriteria[c], request.search);
  });
  for (std::size_t i = 0; i < times.size() && i < diagram.runs.size(); ++i) {
    diagram.runs[i].products = std::move(products[i]);
  }
}

}  // namespace ferrokin
