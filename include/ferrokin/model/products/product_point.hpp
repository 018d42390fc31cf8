#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/cooling.hpp"
#include "ferrokin/model/products/critical_temperatures.hpp"
#include "ferrokin/model/products/hardness.hpp"
#include "ferrokin/model/thermo.hpp"
#include "ferrokin/model/value_status.hpp"

namespace ferrokin {

// Every product of a quench at one material point, stepped one (time step,
// temperature) at a time: allotriomorphic ferrite below Ae3 (up to its
// lever-rule share between Ae3 and Ae1, its share at Ae1 below it) and
// pearlite below Ae1 by Li et al. (1998), the model's own bainite from the
// austenite as the ferrite has enriched it, and below the Ms of the austenite
// left Koistinen-Marburger martensite and the retained austenite. The
// choices are set out in docs/phases.md.
//
// A ProductModel holds what does not change from one point of a steel to the
// next (its critical temperatures, the Ae3 line, Li's factors); make it once
// per steel and share it between any number of points and threads. A
// ProductPoint is all a point carries between steps: a plain value, zero at
// the start, about 40 doubles.

class FERROKIN_API ProductModel {
 public:
  ProductModel() = default;
  // The steel must be valid (Error otherwise).
  explicit ProductModel(const Steel& steel, Ae3Form ae3 = kDefaultAe3Form);

  const Steel& steel() const { return steel_; }
  const CriticalTemperatures& critical() const { return critical_; }
  const Ae3Line& ae3_line() const { return line_; }
  double ferrite_factor() const { return ferrite_factor_; }    // Li's F of ferrite, s K^3
  double pearlite_factor() const { return pearlite_factor_; }  // Li's F of pearlite, s K^3
  // The flags every point of the steel starts with (ProductFlag).
  std::uint32_t steel_flags() const { return steel_flags_; }

 private:
  Steel steel_;
  CriticalTemperatures critical_;
  Ae3Line line_;
  double ferrite_factor_ = 0.0;
  double pearlite_factor_ = 0.0;
  std::uint32_t steel_flags_ = 0;
};

// What a point's history is to be read with; each stays set once raised.
enum ProductFlag : std::uint32_t {
  // Ae3 not above Ae1 (or no Ae3 found): no ferrite forms.
  kNoFerriteAe3NotAboveAe1 = 1u << 0,
  // The steel's carbon at or above the eutectoid carbon of the lines: no
  // ferrite, and the proeutectoid cementite that would form is not modelled.
  kAboveEutectoidCarbon = 1u << 1,
  // The first step lies below Ae3: the point is taken as all austenite there.
  kStartedBelowAe3 = 1u << 2,
  // Bainite formed above Ae1 (where the model's Bs lies above it), beside
  // any ferrite.
  kBainiteAboveAe1 = 1u << 3,
  // A step formed no bainite: the austenite's carbon beyond the kinetic
  // law's range (1 - Lambda2 xbar not above 0, about 0.7 wt% C).
  kBainiteCarbonOutOfRange = 1u << 4,
  // A step formed no bainite: its thermodynamics or the Ms of the austenite
  // left had no result (ValueStatus).
  kBainiteNoResult = 1u << 5,
  // The history rose more than kHistoryRiseTolerance above the lowest
  // temperature it had reached (a thermal history's rows; the heat of the
  // products as they form, recalescence): followed as it came, each step at
  // its own temperature, with nothing reverting on heating (no ferrite,
  // pearlite or bainite dissolves, the martensite stays that of the lowest
  // temperature) and no tempering.
  kTemperatureRose = 1u << 6,
};

// The flags' names joined by ';' in the order above, e.g.
// "no_ferrite_ae3_not_above_ae1;above_eutectoid_carbon"; empty where none.
FERROKIN_API std::string product_flags_text(std::uint32_t flags);

// What the bainite (and the martensite) did at a step.
enum class ProductStatus {
  transforming,     // bainite can form and is followed
  no_bainite,       // XTO400 is 0 here: no bainite can form (above Bs)
  maximum_reached,  // the bainite is at vmax here: it grows no more
  martensite,       // below the Ms of the austenite left: every diffusional product frozen
  no_bainite_carbon_out_of_range,  // the austenite's carbon beyond the bainite law's range
  no_bainite_no_result,            // T0' or the Ms of the austenite left had no result
  no_austenite,                    // the products have taken all the austenite
};

// The status's name, e.g. "no_bainite_carbon_out_of_range".
FERROKIN_API std::string_view product_status_name(ProductStatus status);

struct ProductPoint {
  // Of the specimen; the austenite left (retained, below Ms) is 1 less their sum.
  double ferrite = 0.0;
  double pearlite = 0.0;
  double bainite = 0.0;
  double martensite = 0.0;  // Koistinen-Marburger, of the austenite left at Ms
  // Carbon (wt%) of the austenite the bainite and martensite form from, as
  // the ferrite has enriched it; 0 before the first step.
  double austenite_carbon_wt = 0.0;
  // The carbon the pearlite and bainite hold (wt% times their fraction of the
  // specimen): that of the austenite they formed from.
  double product_carbon = 0.0;
  // The bainite by the model's additivity rule: its fraction of the
  // austenite it forms from (the bainite and the austenite left) and u.
  MaterialPoint bainite_point;
  double ms_C = 0.0;                            // Ms of the austenite left (C); fixed once frozen
  ValueStatus ms_status = ValueStatus::result;  // how ms_C stands (MsResult::status)
  double frozen_austenite = 0.0;  // the austenite left when the temperature fell below Ms
  double last_C = 0.0;            // the last step's temperature, C
  double lowest_C = 0.0;          // the lowest so far, C
  // The cooling rate (C/h) of the first step that crossed 700 C from above;
  // 0 until one did, infinite where it took no time.
  double vr_C_per_h = 0.0;
  std::int64_t steps = 0;
  std::uint32_t flags = 0;  // ProductFlag
  ProductStatus status = ProductStatus::transforming;
  bool frozen = false;  // below the Ms of the austenite left
  // The composition terms of the last austenite carbon met, kept for the
  // next step (the carbon changes only while ferrite forms).
  double terms_carbon_wt = 0.0;
  CompositionTerms terms;

  // The austenite left; where the products have taken it all, 0 rather than
  // the rounding of their sum a unit of the last place above 1.
  double austenite() const {
    return std::fmax(1.0 - (ferrite + pearlite + bainite + martensite), 0.0);
  }
};

// What one step formed, of the specimen: the increments whose heats the step
// releases, and the status.
struct ProductStep {
  double ferrite = 0.0;
  double pearlite = 0.0;
  double bainite = 0.0;
  double martensite = 0.0;
  ProductStatus status = ProductStatus::transforming;
  double vmax = 0.0;  // the bainite's vmax, of its austenite, where it could form; else 0
  // With no_bainite_no_result, why: the step's thermodynamics' status
  // (StepResult::status) or that of the Ms of the austenite left.
  ValueStatus no_result = ValueStatus::result;
};

// Advances `point` over one step to temperature_K (K) lasting duration_s (s,
// finite, 0 or more; Error otherwise). All reactions that can run at the
// temperature take their rates from the state at the step's start; where
// together they would take more than the austenite left, each increment is
// scaled by the same factor so that they take it all.
FERROKIN_API ProductStep advance_products(const ProductModel& model, ProductPoint& point,
                                          double temperature_K, double duration_s,
                                          Search search = Search::converged);

// The products of the point as they stand.
FERROKIN_API ProductFractions product_fractions(const ProductPoint& point);

// The hardness of the point's products as the final state of its path
// (maynier_hardness with the point's Vr).
FERROKIN_API Hardness final_hardness(const ProductModel& model, const ProductPoint& point);

}  // namespace ferrokin
