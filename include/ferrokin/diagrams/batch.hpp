#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrokin/diagrams/cct_products.hpp"
#include "ferrokin/diagrams/thermal_history.hpp"
#include "ferrokin/diagrams/ttt.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/model/composition.hpp"
#include "ferrokin/model/limits.hpp"
#include "ferrokin/model/products/critical_temperatures.hpp"

namespace ferrokin {

// One steel of a batch, with what was measured on it.
struct BatchSteel {
  std::int32_t line = 0;  // where the row starts in its file, from 1 (0: not from a file)
  std::string id;
  Steel steel;
  std::optional<double> measured_ms_C;  // C
  std::optional<double> measured_bs_C;  // C
};

// The linear coolings from kCctStart to kCctFinish whose hardness a batch
// gives by default, s.
inline constexpr std::array<double, 3> kBatchHardnessTimes{10, 100, 1000};

// The fraction of the attainable bainite whose nose a batch finds.
inline constexpr double kBatchNoseFraction = 0.01;

// What a batch computes beside the bainite.
struct BatchOptions {
  // Phases::all: the products' Ae3, Ae1 and critical coolings and the
  // hardness after the coolings of hardness_times; Phases::bainite: the
  // bainite's columns alone.
  Phases phases = Phases::all;
  Ae3Form ae3 = kDefaultAe3Form;
  // Linear coolings from kCctStart to kCctFinish (C) in these times (s),
  // each finite and above 0.
  std::vector<double> hardness_times{kBatchHardnessTimes.begin(), kBatchHardnessTimes.end()};
};

// The products of one steel of a batch: the critical coolings as the CCT
// diagram of the default cooling times finds them, and the hardness after
// each of the options' hardness_times.
struct BatchProducts {
  CriticalTemperatures critical;
  std::vector<ProductCritical> criticals;  // in the order of kProductCriteria
  std::vector<Hardness> hardness;          // per hardness time
};

// What a batch computes for one steel: the TTT diagram's Ms, Bs and nose on the
// default grid with the fraction 0.01, and XTO and XTO400 at the nose.
struct BatchResult {
  double ms_C = 0.0;
  ValueStatus ms_status = ValueStatus::result;  // how ms_celsius stands
  BainiteStart bs;
  std::optional<Nose> nose;  // only where the diagram has one between Ms and Bs
  double nose_xto = 0.0;
  double nose_xto400 = 0.0;
  // "ok"; "no_nose": no interior nose between Ms and Bs; "no_bainite": no Bs;
  // "no_result": Ms or Bs is no result (their statuses say why).
  std::string_view status = "ok";
  std::optional<BatchProducts> products;  // with Phases::all
};

FERROKIN_API BatchResult batch_one(const Steel& steel, const BatchOptions& options = {});

// batch_one for every steel, on up to `threads` threads (0: one per core),
// results in the order of `steels` and independent of the thread count.
FERROKIN_API std::vector<BatchResult> batch(const std::vector<BatchSteel>& steels,
                                            std::int32_t threads = 0,
                                            const BatchOptions& options = {});

}  // namespace ferrokin
