#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/cooling.hpp"
#include "ferrokin/model/products/hardness.hpp"
#include "ferrokin/model/products/product_point.hpp"
#include "ferrokin/model/thermo.hpp"
#include "ferrokin/model/value_status.hpp"

namespace ferrokin {

// A temperature history of one material point, a thermocouple log or a node
// of a finite-element quench, followed row by row.

// The bainite alone is a model of cooling: with it a temperature may hold or
// fall, and may rise by this much above the lowest temperature the history
// has reached (simulation noise); a larger rise is refused. Every product
// follows any history, each step at its own temperature: a larger rise (the
// heat the products release in a quench, recalescence) is taken and flagged
// kTemperatureRose, nothing reverting on heating.
inline constexpr double kHistoryRiseTolerance = 1.0;  // K

// The default largest step: no step changes the temperature by more (the
// convergence study in docs/thermal-histories.md).
inline constexpr double kDefaultMaxStep = 2.0;  // K

// Bounds on the stepping: finer than a thousandth of a kelvin, or more steps
// to an interval than this, would only spend time on rounding.
inline constexpr double kFinestHistoryStep = 0.001;            // K
inline constexpr std::int32_t kMostHistorySubsteps = 1000000;  // steps to one interval

// Which products a history follows.
enum class Phases {
  // Every product (<ferrokin/model/products/product_point.hpp>): ferrite, pearlite, the
  // bainite of the austenite they leave, martensite and retained austenite.
  all,
  // The bainite of the steel's own austenite, then martensite and retained
  // austenite below Ms, as before the other products were modelled.
  bainite,
};

// "all", "bainite".
FERROKIN_API std::string_view phases_name(Phases phases);

struct HistoryOptions {
  Search search = Search::converged;
  // Steps are inserted between two rows by linear interpolation so that none
  // changes the temperature by more than this (K).
  double max_step = kDefaultMaxStep;
  // Above 0: each interval between two rows is split into this many equal
  // steps instead, exactly as the dialogue programs split a schedule.
  std::int32_t substeps = 0;
  Phases phases = Phases::all;
  Ae3Form ae3 = kDefaultAe3Form;  // with Phases::all
};

// The same stepping with the steps halved: twice the substeps, or half the
// largest step.
FERROKIN_API HistoryOptions halved(const HistoryOptions& options);

// What a row of a history stands for.
enum class HistoryStatus {
  transforming,     // bainite can form and is followed
  no_bainite,       // XTO400 is 0 here: no bainite can form (above Bs)
  maximum_reached,  // the fraction formed is at vmax here: it grows no more
  martensite,       // below the Ms of the austenite left: bainite frozen, martensite forming
  // With every product only (ProductStatus):
  no_bainite_carbon_out_of_range,  // the austenite's carbon beyond the bainite law's range
  no_bainite_no_result,            // T0' or the Ms of the austenite left had no result
  no_austenite,                    // the products have taken all the austenite
  // With bainite alone: the model gives no result for the thermodynamics of
  // the row's last step (HistoryRow::step_status says why, e.g.
  // lost_in_rounding below -70 C): nothing formed there. Last, after the
  // products' statuses, which keep ProductStatus's order.
  no_result,
};

// The status's name, e.g. "no_bainite"; in a table no_result and
// no_bainite_no_result are named by their reason,
// value_status_name(row.step_status) (history_cells).
FERROKIN_API std::string_view status_name(HistoryStatus status);

// The state of the point after a row.
struct HistoryRow {
  double time = 0.0;              // s
  double temperature_C = 0.0;     // C
  double bainite_fraction = 0.0;  // of the specimen
  double vmax = 0.0;              // maximum fraction of the austenite there; 0 where none
  double ms_C = 0.0;              // C, Ms of the austenite left
  ValueStatus ms_status = ValueStatus::result;  // how ms stands (MsResult::status)
  double martensite = 0.0;                      // Koistinen-Marburger estimate, of the specimen
  double retained_austenite = 0.0;              // austenite left beside it, of the specimen
  double martensite_iteration = 0.0;            // the iteration estimate, of the specimen
  double retained_iteration = 0.0;              // austenite left beside it, of the specimen
  HistoryStatus status = HistoryStatus::transforming;
  // StepResult::status of the row's last step; with every product, why it
  // was no_bainite_no_result (ProductStep::no_result).
  ValueStatus step_status = ValueStatus::result;
  // With every product (0 with bainite alone):
  double ferrite_fraction = 0.0;     // of the specimen
  double pearlite_fraction = 0.0;    // of the specimen
  double austenite_carbon_wt = 0.0;  // of the austenite left, as the ferrite enriched it
  std::uint32_t flags = 0;           // ProductFlag
};

// Follows one history: each row is a point (time s, temperature C); between
// two rows the temperature changes linearly with time. The first row is a
// step of no duration. While the temperature lies above the Ms of the
// austenite left, the bainite grows by the additivity rule; from the first
// step below that Ms on (a row or a step inserted between rows), the bainite
// fraction is frozen and the martensite and the retained austenite are the
// two estimates at each row's temperature, as the cooling table has them at
// the row where martensite starts.
class FERROKIN_API ThermalHistory {
 public:
  // The steel must be valid and the options sound (max_step above 0, or
  // substeps above 0); otherwise Error.
  ThermalHistory(const Steel& steel, const HistoryOptions& options = {});
  // With every product, the model of the steel made once and shared between
  // histories (its own Ae3 form is taken; make it with options.ae3 for the
  // results of the constructor above). Error where it is null.
  ThermalHistory(std::shared_ptr<const ProductModel> model, const HistoryOptions& options);

  // The next row. Refused with Error, the history left as it was: a time or
  // temperature that is not finite, a time before the last one, a temperature
  // outside kLowestCelsius to kHighestCelsius, or, with the bainite alone,
  // more than kHistoryRiseTolerance above the lowest so far (with every
  // product such a rise is followed and flagged kTemperatureRose).
  HistoryRow add(double time, double temperature_C);

  // Steps taken so far, the rows' own included.
  std::int64_t step_count() const { return steps_; }

  // With every product: the hardness of the products so far as the final
  // state of the path (final_hardness); computed no_product with bainite alone.
  Hardness hardness() const;

  // With every product: the point as it stands.
  const ProductPoint& product_point() const { return products_; }

 private:
  void step(double temperature_C, double duration);
  HistoryRow row(double time, double temperature_C);
  HistoryRow products_row(HistoryRow r, double temperature_C);

  Steel steel_;
  HistoryOptions options_;
  CompositionTerms terms_;  // the steel's composition terms, for the Ms of the austenite left
  MaterialPoint point_;
  StepResult last_step_;
  std::int64_t steps_ = 0;
  std::int64_t rows_ = 0;
  double last_time_ = 0.0;     // s
  double last_celsius_ = 0.0;  // C
  double lowest_celsius_ = 0.0;
  bool frozen_ = false;  // below the Ms of the austenite left
  double ms_ = 0.0;      // C, of the austenite left; fixed once frozen
  ValueStatus ms_status_ = ValueStatus::result;
  // With every product:
  std::shared_ptr<const ProductModel> model_;
  ProductPoint products_;
  ProductStep last_products_;
};

}  // namespace ferrokin
