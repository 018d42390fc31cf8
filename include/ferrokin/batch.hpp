#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrokin/composition.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/ttt.hpp"

namespace ferrokin {

// One steel of a batch, with what was measured on it.
struct BatchSteel {
  std::int32_t line = 0;  // where the row starts in its file, from 1 (0: not from a file)
  std::string id;
  Steel steel;
  std::optional<double> measured_ms;  // C
  std::optional<double> measured_bs;  // C
};

// What a batch computes for one steel: the TTT diagram's Ms, Bs and nose on the
// default grid with the fraction 0.01, and XTO and XTO400 at the nose.
struct BatchResult {
  double ms_celsius = 0.0;
  ValueStatus ms_status = ValueStatus::result;  // how ms_celsius stands
  BainiteStart bs;
  std::optional<Nose> nose;  // only where the diagram has one between Ms and Bs
  double nose_xto = 0.0;
  double nose_xto400 = 0.0;
  // "ok"; "no_nose": no interior nose between Ms and Bs; "no_bainite": no Bs;
  // "no_result": Ms or Bs is no result (their statuses say why).
  std::string_view status = "ok";
};

FERROKIN_API BatchResult batch_one(const Steel& steel);

// batch_one for every steel, on up to `threads` threads (0: one per core),
// results in the order of `steels` and independent of the thread count.
FERROKIN_API std::vector<BatchResult> batch(const std::vector<BatchSteel>& steels,
                                            std::int32_t threads = 0);

}  // namespace ferrokin
