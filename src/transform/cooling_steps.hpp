#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <ferrokin/model/composition.hpp>
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/kinetics.hpp>

#include "shared/no_result_steps.hpp"

namespace ferrokin {

// What every temperature of a set of paths gives the material points that
// pass it (the thermodynamics, whether bainite can form, vmax and the
// kinetic law), worked out once, on up to `threads` threads, and then only
// read: the coolings of one diagram, spread over threads, share it.
class CoolingSteps {
 public:
  CoolingSteps(const AlloyComposition& composition, double grain_size,
               std::span<const CoolingPath> paths, std::int32_t threads,
               const ModelConstants& constants = kModelConstants,
               NoResultSteps no_result = NoResultSteps::hold);
  ~CoolingSteps();
  CoolingSteps(const CoolingSteps&) = delete;
  CoolingSteps& operator=(const CoolingSteps&) = delete;

  struct Table;
  const Table& table() const { return *table_; }

 private:
  std::unique_ptr<const Table> table_;
};

// Says, once step k of path p has been recorded in `trace`, whether the path
// goes on to its next point.
using GoesOn = std::function<bool(std::size_t p, const CoolingTrace& trace, std::size_t k)>;

// cool_all along `paths` (each among those `steps` was made for), with the
// same bits, each path only as far as goes_on lets it: the points after the
// one it stops at hold their time and temperature, nothing formed.
std::vector<CoolingTrace> follow_steps(const CoolingSteps& steps, double austenite_fraction,
                                       std::span<const CoolingPath> paths, Search search,
                                       const GoesOn& goes_on);

}  // namespace ferrokin
