#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/cooling_table.hpp>
#include <ferrokin/model/thermo.hpp>

#include "common/exact_memo.hpp"
#include "transform/mstart.hpp"
#include "transform/residual_ms.hpp"

namespace ferrokin {

// The table of one cooling, row by row as its steps come: Ms from the carbon
// balance of the row's bainite fraction, kept at its floor once reached; the
// table ends at the first row whose Ms lies above its temperature, or at the
// last row.
class TableRows {
 public:
  // fto1 at a rung for a carbon, the same in every window whose ladder has
  // that rung, for one steel's composition terms.
  struct RungCarbonKey {
    std::uint64_t carbon_bits = 0;
    std::int64_t kelvin = 0;
    bool operator==(const RungCarbonKey&) const = default;
    std::uint64_t hash() const {
      return carbon_bits ^ (static_cast<std::uint64_t>(kelvin) * 0x9e3779b97f4a7c15u);
    }
  };
  // And the points of the last few fits assembled from them: the rows of the
  // coolings at one temperature come one after another and share a window.
  struct LadderMemo {
    ExactMemo<RungCarbonKey, double> rungs;
    struct Recent {
      ResidualMsKey key;
      LadderValues points;
    };
    std::array<std::optional<Recent>, 8> recent;
    std::size_t next = 0;  // the entry to be replaced next
  };

  // With `ladders`, only the Ms that decide where and how the table ends are
  // fitted: a row before the last whose Ms is shown, from the fits' points at
  // two carbons on either side of the row's, to lie below its temperature and
  // above -273 C holds not-a-number (ms_shown_between). Without, every row's Ms.
  TableRows(const CompositionTerms& thermo, double austenite_fraction, double finish_C,
            ResidualMsMemo& memo, LadderMemo* ladders = nullptr)
      : thermo_(thermo),
        a_(austenite_fraction),
        finish_(finish_C),
        memo_(memo),
        ladders_(ladders) {}

  // Row k of `trace` (the rows before it given already); false once the
  // table has ended.
  bool row(const CoolingTrace& trace, std::size_t k);

  CoolingTable take() { return std::move(table_); }

 private:
  bool shown_between(double v, double t, double ctemp, MsWindow window);
  LadderValues points(double carbon, MsWindow window);
  MsResult own_ms(double v, double t, MsWindow window);

  const CompositionTerms& thermo_;
  double a_;
  double finish_;
  ResidualMsMemo& memo_;
  LadderMemo* ladders_;
  CoolingTable table_;
  double ms_ = 0.0;
  ValueStatus ms_status_ = ValueStatus::result;
  bool calls_ = true;
};

// Whether the Ms (C) of austenite of carbon x, fitted over a ladder, lies
// between -273 C and `celsius`, each by 0.01 K or more, as shown by the
// ladder's free energies at carbons `below` <= x <= `above` alone: fto1 does
// not fall as the carbon rises at any temperature (docs/cct-stepping.md), so
// each rung's free energy at x lies between those two, and the least-squares
// line's slope and its values at `celsius` and at -273 C are bounded by the
// same sums with each rung's bound chosen by the sign of its weight.
bool ms_shown_between(const LadderValues& below, const LadderValues& above, double x,
                      double celsius);

}  // namespace ferrokin
