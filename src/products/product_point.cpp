#include <ferrokin/model/error.hpp>
#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/products/ferrite_pearlite.hpp>
#include <ferrokin/model/products/product_point.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/units.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "martensite/mart2.hpp"
#include "products/flags_text.hpp"
#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"
#include "transform/cool2.hpp"

namespace ferrokin {
namespace {

// Vr is the cooling rate where the path crosses this temperature (C).
constexpr double kVrCelsius = 700.0;
constexpr double kSecondsPerHour = 3600.0;
// The least carbon the austenite's composition terms are taken at (wt%): the
// library's lower limit of carbon.
constexpr double kLeastCarbonWt = 0.0001;

// The increment a reaction of Li et al. makes over a step from the amount
// `amount` (of the specimen) with the share `share` it can reach there: X =
// amount / share, its reduced time S(X), the step's reduced time added, X' =
// S^-1 of the sum. Where the share is no more than the amount, none.
double li_increment(double amount, double share, double reduced) {
  if (!(share > amount) || !(reduced > 0.0)) {
    return 0.0;
  }
  const double x = amount / share;
  const double reached = li_integral_inverse(li_integral(x) + reduced);
  return std::fmax(share * reached - amount, 0.0);
}

}  // namespace

ProductModel::ProductModel(const Steel& steel, Ae3Form ae3) : steel_(steel) {
  validate(steel);
  critical_ = critical_temperatures(steel.composition, ae3);
  line_ = Ae3Line(steel.composition, critical_);
  ferrite_factor_ = li_ferrite_factor(steel.composition, steel.grain_size);
  pearlite_factor_ = li_pearlite_factor(steel.composition, steel.grain_size);
  if (!critical_.ferrite_possible) {
    steel_flags_ |= kNoFerriteAe3NotAboveAe1;
  }
  if (!(steel.composition.carbon < critical_.eutectoid_carbon_wt)) {
    steel_flags_ |= kAboveEutectoidCarbon;
  }
}

std::string product_flags_text(std::uint32_t flags) {
  static constexpr std::array<std::pair<std::uint32_t, const char*>, 7> kNames{{
      {kNoFerriteAe3NotAboveAe1, "no_ferrite_ae3_not_above_ae1"},
      {kAboveEutectoidCarbon, "above_eutectoid_carbon"},
      {kStartedBelowAe3, "started_below_ae3"},
      {kBainiteAboveAe1, "bainite_above_ae1"},
      {kBainiteCarbonOutOfRange, "bainite_carbon_out_of_range"},
      {kBainiteNoResult, "bainite_no_result"},
      {kTemperatureRose, "temperature_rose"},
  }};
  return flags_text(flags, kNames);
}

std::string_view product_status_name(ProductStatus status) {
  switch (status) {
    case ProductStatus::transforming:
      return "transforming";
    case ProductStatus::no_bainite:
      return "no_bainite";
    case ProductStatus::maximum_reached:
      return "maximum_reached";
    case ProductStatus::martensite:
      return "martensite";
    case ProductStatus::no_bainite_carbon_out_of_range:
      return "no_bainite_carbon_out_of_range";
    case ProductStatus::no_bainite_no_result:
      return "no_bainite_no_result";
    case ProductStatus::no_austenite:
      break;
  }
  return "no_austenite";
}

namespace {

// Whether the Ms of the austenite left, as it stands, leaves the step without
// its bainite: where the fit gives not-a-number, the carbon balance the
// bainite's growth rests on has no result either. An Ms on the floor or below
// the lowest temperature (below_absolute_zero, below_lowest_temperature) is
// no martensite on any path, and a fit that does not fall with the
// temperature (ms_fit_not_rising) still gives a number: there the bainite is
// followed, and the row's residual_Ms_status says how the Ms stands.
bool blocks_bainite(ValueStatus ms_status) {
  return ms_status == ValueStatus::not_a_number;
}

// The composition terms of the point's austenite, worked out again only
// where its carbon has changed since.
const CompositionTerms& austenite_terms(const ProductModel& model, ProductPoint& point) {
  if (point.terms_carbon_wt == 0.0 || std::bit_cast<std::uint64_t>(point.terms_carbon_wt) !=
                                          std::bit_cast<std::uint64_t>(point.austenite_carbon_wt)) {
    AlloyComposition austenite = model.steel().composition;
    austenite.carbon = point.austenite_carbon_wt;
    SoluteState state;
    point.terms = pelm_terms(state, austenite);
    point.terms_carbon_wt = point.austenite_carbon_wt;
  }
  return point.terms;
}

}  // namespace

ProductStep advance_products(const ProductModel& model, ProductPoint& point, double temperature_K,
                             double duration_s, Search search) {
  if (!(duration_s >= 0.0 && std::isfinite(duration_s))) {
    throw Error(
        ErrorKind::invalid_argument, "advance_products",
        "a step must last a finite time of 0 s or more, not " + shortest_text(duration_s) + " s");
  }
  if (!std::isfinite(temperature_K)) {
    throw Error(ErrorKind::invalid_argument, "advance_products",
                "the temperature " + shortest_text(temperature_K) + " K is not finite");
  }
  const double celsius = temperature_K - kCelsiusOffset;
  const CriticalTemperatures& critical = model.critical();
  ProductStep step;

  if (point.steps == 0) {
    point.austenite_carbon_wt = model.steel().composition.carbon;
    point.flags |= model.steel_flags();
    if (celsius < critical.ae3_C) {
      point.flags |= kStartedBelowAe3;
    }
    point.lowest_C = celsius;
  } else if (point.vr_C_per_h == 0.0 && point.last_C > kVrCelsius && celsius <= kVrCelsius) {
    point.vr_C_per_h = duration_s > 0.0 ? (point.last_C - celsius) / duration_s * kSecondsPerHour
                                        : std::numeric_limits<double>::infinity();
  }
  point.lowest_C = std::fmin(point.lowest_C, celsius);
  point.last_C = celsius;
  ++point.steps;

  if (point.frozen) {
    // Below the Ms of the austenite left: Koistinen-Marburger at the lowest
    // temperature reached, so that a rise within the history's tolerance
    // takes no martensite back.
    const double before = point.martensite;
    point.martensite = mart2(point.ms_C, point.lowest_C, point.frozen_austenite).martensite;
    step.martensite = point.martensite - before;
    step.status = point.status = ProductStatus::martensite;
    return step;
  }

  const double ferrite = point.ferrite;
  const double pearlite = point.pearlite;
  const double bainite = point.bainite;
  // The austenite left; rounding may leave it a few units of the last place
  // below 0 once the products have taken it all.
  const double left = std::fmax(1.0 - (ferrite + pearlite + bainite), 0.0);
  const double carbon = point.austenite_carbon_wt;
  const double product_carbon = point.product_carbon;

  // Ferrite below Ae3, up to its equilibrium share: between Ae3 and Ae1 the
  // lever rule on the Ae3 line; below Ae1 the share at Ae1, which the ferrite
  // goes on growing towards while austenite is left (on continuous cooling
  // the proeutectoid ferrite of a hypoeutectoid steel forms well below Ae1,
  // beside the pearlite).
  double d_ferrite = 0.0;
  if (critical.ferrite_possible && celsius < critical.ae3_C && left > 0.0) {
    const double share = std::fmin(model.ae3_line().ferrite_share(celsius), ferrite + left);
    d_ferrite = li_increment(ferrite, share,
                             duration_s * li_reduced_rate(model.ferrite_factor(),
                                                          critical.ae3_C - celsius, temperature_K));
  }
  // Pearlite below Ae1, from all the austenite left, beside the ferrite: it
  // does not wait for the ferrite's share, which a fast cooling never
  // reaches; both start at the austenite grain boundaries, each by its own
  // kinetics, and share what austenite there is.
  double d_pearlite = 0.0;
  if (celsius < critical.ae1_C && left > 0.0) {
    d_pearlite =
        li_increment(pearlite, pearlite + left,
                     duration_s * li_reduced_rate(model.pearlite_factor(), critical.ae1_C - celsius,
                                                  temperature_K));
  }
  // Bainite by the model, from the austenite of the enriched carbon: its
  // fraction of the austenite it can form from, the bainite and the
  // austenite left (all of the specimen while no ferrite or pearlite formed).
  const double base = 1.0 - (ferrite + pearlite);
  const CompositionTerms& terms = austenite_terms(model, point);
  double d_bainite = 0.0;
  MaterialPoint grown = point.bainite_point;
  ProductStatus status = ProductStatus::transforming;
  if (!kinetics_in_range(terms.xbar)) {
    status = ProductStatus::no_bainite_carbon_out_of_range;
    point.flags |= kBainiteCarbonOutOfRange;
  } else if (base > 0.0 && left > 0.0) {
    grown.fraction = bainite / base;
    // Held where the step's thermodynamics are no result: nothing forms. Of
    // them the step reads only what decides the bainite.
    const StepResult result =
        advance_with_terms(grown, terms, model.steel().grain_size, temperature_K, duration_s,
                           search, kModelConstants, NoResultSteps::hold, StepThermo::for_bainite);
    if (!is_result(result.status)) {
      status = ProductStatus::no_bainite_no_result;
      step.no_result = result.status;
      point.flags |= kBainiteNoResult;
      grown = point.bainite_point;
    } else {
      status = !result.bainite_possible ? ProductStatus::no_bainite
               : result.maximum_reached ? ProductStatus::maximum_reached
                                        : ProductStatus::transforming;
      d_bainite = std::fmax(grown.fraction * base - bainite, 0.0);
      step.vmax = result.bainite_possible ? result.vmax : 0.0;
    }
  }

  // All from the step's start; scaled together where they would take more
  // than the austenite left.
  const double total = d_ferrite + d_pearlite + d_bainite;
  const bool scaled = total > 0.0 && total > left;
  if (scaled) {
    const double scale = left / total;
    d_ferrite *= scale;
    d_pearlite *= scale;
    d_bainite *= scale;
  }
  point.ferrite = ferrite + d_ferrite;
  point.pearlite = pearlite + d_pearlite;
  const double base_after = 1.0 - (point.ferrite + point.pearlite);
  // The Ms of the austenite left, at every step; once the search has floored
  // it, the richer austenite of later steps keeps it.
  const bool ms_follows =
      point.steps == 1 || point.ms_C > kAbsoluteZeroCelsius || blocks_bainite(point.ms_status);
  for (bool with_bainite : {true, false}) {
    if (!with_bainite && d_bainite == 0.0) {
      break;
    }
    // Unscaled, the bainite is its fraction of its austenite, to the bit of
    // the bainite model alone where nothing else formed.
    point.bainite = !with_bainite || d_bainite == 0.0 ? bainite
                    : scaled                          ? bainite + d_bainite
                                                      : grown.fraction * base;
    point.bainite_point.fraction = base_after > 0.0 ? point.bainite / base_after : 0.0;
    step.ferrite = point.ferrite - ferrite;
    step.pearlite = point.pearlite - pearlite;
    step.bainite = point.bainite - bainite;

    // The carbon balance of the specimen: the pearlite and bainite hold the
    // carbon of the austenite they formed from; all the ferrite holds that of
    // ferrite beside austenite at this temperature (carbon moves fast in
    // ferrite: ferrite formed hotter, with less, takes up more as it cools),
    // as the balance of the intercritical anneal takes it; the austenite left
    // holds the rest. Kept step by step instead, the ferrite's carbon of each
    // step would leave the last few thousandths of austenite the difference,
    // wt% of carbon beyond any line. Held to the Ae3 line's carbon, which
    // austenite beside ferrite cannot pass but by the rounding of a tiny
    // remainder, and to the least carbon where the ferrite could hold more
    // than the steel has (a steel leaner than the ferrite's solubility).
    const double left_after = 1.0 - (point.ferrite + point.pearlite + point.bainite);
    point.product_carbon = product_carbon + (step.pearlite + step.bainite) * carbon;
    point.austenite_carbon_wt = carbon;
    if (point.ferrite > 0.0 && left_after > 0.0) {
      const double balance =
          (model.steel().composition.carbon - point.ferrite * ferrite_carbon_wt(temperature_K) -
           point.product_carbon) /
          left_after;
      point.austenite_carbon_wt =
          std::fmax(std::fmin(balance, model.ae3_line().carbon_wt(celsius)), kLeastCarbonWt);
    }
    if (!(left_after > 0.0)) {
      point.ms_C = kNoMs;  // no austenite left, no martensite start
      point.ms_status = ValueStatus::no_austenite;
    } else if (ms_follows) {
      const MsResult ms =
          residual_ms(austenite_terms(model, point), 1.0, point.bainite_point.fraction,
                      temperature_K, cooling_ms_window(celsius));
      point.ms_C = ms.ms_C;
      point.ms_status = ms.status;
    }
    if (!blocks_bainite(point.ms_status)) {
      break;
    }
    // No Ms of the austenite left: that step forms no bainite.
    step.no_result = point.ms_status;
    status = ProductStatus::no_bainite_no_result;
    point.flags |= kBainiteNoResult;
  }
  point.bainite_point.u = grown.u;
  if (step.bainite > 0.0 && celsius > critical.ae1_C) {
    point.flags |= kBainiteAboveAe1;
  }
  if (point.austenite() == 0.0) {
    status = ProductStatus::no_austenite;
  }
  point.frozen = point.ms_C > celsius;
  if (point.frozen) {
    point.frozen_austenite = point.austenite();
    point.martensite = mart2(point.ms_C, point.lowest_C, point.frozen_austenite).martensite;
    step.martensite = point.martensite;
    status = ProductStatus::martensite;
  }
  step.status = point.status = status;
  return step;
}

ProductFractions product_fractions(const ProductPoint& point) {
  ProductFractions f;
  f.ferrite = point.ferrite;
  f.pearlite = point.pearlite;
  f.bainite = point.bainite;
  f.martensite = point.martensite;
  f.retained_austenite = point.austenite();
  return f;
}

Hardness final_hardness(const ProductModel& model, const ProductPoint& point) {
  const double vr =
      point.vr_C_per_h == 0.0 ? std::numeric_limits<double>::quiet_NaN() : point.vr_C_per_h;
  return maynier_hardness(model.steel().composition, product_fractions(point), vr);
}

}  // namespace ferrokin
