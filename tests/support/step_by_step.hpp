/*
 * Recomputes a cooling and its table the plain way and compares results by bit pattern. A path
 * goes through cool_step_by_step to give a trace, whose Celsius temperatures and fractions
 * table_step_by_step then reads to give the table. The ExpectSame helpers take such results in
 * pairs and report differences through Google Test, with `what` naming the case in the message.
 * ExpectSameToTableEnd takes a shortened cooling first and the whole one second, and that order
 * matters because its tolerances apply to the first alone.
 */
#pragma once

// The continuous cooling with nothing shared between its steps or between
// coolings: one advance per path point and one residual_ms per table row, the
// reference that the shared calculations (cool_all, cooling_tables, cct) are
// held to bit for bit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/cooling_table.hpp>
#include <ferrokin/model/martensite.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/units.hpp>

namespace ferrokin::testing {

// Comparing patterns is stricter than == for zeros, since 0.0 and -0.0 differ, and looser for NaN,
// since a NaN matches another with the same bits.
inline std::uint64_t bits_of(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

inline CoolingTrace cool_step_by_step(const AlloyComposition& composition, double grain_size,
                                      double austenite_fraction, const CoolingPath& path,
                                      Search search) {
  CoolingTrace trace;
  trace.step_count = static_cast<std::int32_t>(path.size());
  // A reference, so each advance works on the state the step before left, and the trace ends up
  // holding the state after the last step without a copy. The path must therefore be taken in
  // order.
  MaterialPoint& point = trace.final_point;
  for (const PathPoint& at : path) {
    const StepResult r =
        advance(point, composition, grain_size, at.temperature_K, at.duration, search);
    trace.time.push_back(at.time);
    trace.temperature_K.push_back(at.temperature_K);
    trace.temperature_C.push_back(at.temperature_K - kCelsiusOffset);
    // Scaled from a share of the austenite to a share of the whole: 0.5 in austenite of 0.9 is
    // recorded as 0.45. Where bainite is not possible the column gets 0, while the point keeps its
    // own unscaled fraction.
    trace.fraction.push_back(r.bainite_possible ? point.fraction * austenite_fraction : 0.0);
    trace.u.push_back(point.u);
    trace.xbar.push_back(r.thermo.xbar);
    trace.xto.push_back(r.thermo.xto);
    trace.xto400.push_back(r.thermo.xto400);
    trace.vmax.push_back(r.vmax);
    trace.bainite_possible.push_back(r.bainite_possible ? 1 : 0);
    trace.maximum_reached.push_back(r.maximum_reached ? 1 : 0);
  }
  return trace;
}

// The table row by row: the Ms of the austenite left (kept once floored),
// ending at the first row whose Ms lies above its temperature or at the last.
inline CoolingTable table_step_by_step(const ThermoResult& thermo, double austenite_fraction,
                                       const CoolingTrace& trace, double finish_C) {
  CoolingTable table;
  double ms = 0.0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(trace.step_count); ++i) {
    const double ctemp = trace.temperature_C[i];
    const double v = trace.fraction[i];
    // Once Ms is down at absolute zero it is no longer solved for, and the same value is repeated
    // in the rows that follow.
    if (i == 0 || ms > kAbsoluteZeroCelsius) {
      // The kelvin temperature is rebuilt from the Celsius column. Rounding can leave it a last
      // bit away from temperature_K, so taking that column instead could change the bits of Ms.
      ms = residual_ms(thermo, austenite_fraction, v, ctemp + kCelsiusOffset,
                       cooling_ms_window(ctemp))
               .ms_C;
    }
    table.residual_ms_C.push_back(ms);
    // Tested before the martensite start, so it wins on the last row when both hold: with Ms 22, a
    // row at 20 and a finish of 25, the ending is retained austenite. If neither holds on the last
    // row, the ending keeps its initial value.
    if (i + 1 == static_cast<std::size_t>(trace.step_count) && finish_C > ms) {
      table.ending = CoolingEnding::retained_austenite;
      table.retained_austenite = austenite_fraction - v;
      break;
    }
    // Strictly above: a row whose Ms equals its temperature does not end the table.
    if (ms > ctemp) {
      table.ending = CoolingEnding::martensite_starts;
      table.martensite = estimate_martensite(ms, finish_C, austenite_fraction - v);
      break;
    }
  }
  return table;
}

inline void ExpectSameColumn(const std::vector<double>& a, const std::vector<double>& b,
                             const std::string& what) {
  // An ASSERT leaves only this helper, so the size check guards the indexing below while the
  // caller goes on to its next column. The loop likewise stops at the first step that differs.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t k = 0; k < a.size(); ++k) {
    ASSERT_EQ(bits_of(a[k]), bits_of(b[k]))
        << what << ", step " << k << ": " << a[k] << " against " << b[k];
  }
}

inline void ExpectSameTrace(const CoolingTrace& a, const CoolingTrace& b, const std::string& what) {
  ASSERT_EQ(a.step_count, b.step_count) << what;
  ExpectSameColumn(a.time, b.time, what + ", time");
  ExpectSameColumn(a.temperature_K, b.temperature_K, what + ", temperature");
  ExpectSameColumn(a.temperature_C, b.temperature_C, what + ", ctemp");
  ExpectSameColumn(a.fraction, b.fraction, what + ", fraction");
  ExpectSameColumn(a.u, b.u, what + ", u");
  ExpectSameColumn(a.xbar, b.xbar, what + ", xbar");
  ExpectSameColumn(a.xto, b.xto, what + ", xto");
  ExpectSameColumn(a.xto400, b.xto400, what + ", xto400");
  ExpectSameColumn(a.vmax, b.vmax, what + ", vmax");
  EXPECT_EQ(a.bainite_possible, b.bainite_possible) << what;
  EXPECT_EQ(a.maximum_reached, b.maximum_reached) << what;
  EXPECT_EQ(bits_of(a.final_point.fraction), bits_of(b.final_point.fraction)) << what;
  EXPECT_EQ(bits_of(a.final_point.u), bits_of(b.final_point.u)) << what;
}

inline void ExpectSameTable(const CoolingTable& a, const CoolingTable& b, const std::string& what) {
  ExpectSameColumn(a.residual_ms_C, b.residual_ms_C, what + ", residual Ms");
  EXPECT_EQ(a.ending, b.ending) << what;
  // Puts the doubles as bit patterns and the Newton step count into one vector, so a single
  // comparison covers both estimates exactly.
  const auto estimates = [](const MartensiteEstimates& m) {
    return std::vector<std::uint64_t>{
        bits_of(m.iteration.martensite), bits_of(m.iteration.retained),
        bits_of(m.exponential.martensite), bits_of(m.exponential.retained),
        static_cast<std::uint64_t>(m.iteration.newton_steps)};
  };
  EXPECT_EQ(estimates(a.martensite), estimates(b.martensite)) << what;
  EXPECT_EQ(bits_of(a.retained_austenite), bits_of(b.retained_austenite)) << what;
}

// A cooling followed only as far as its table goes (cool_to_table_ends)
// against the whole cooling and its whole table: the path's times and
// temperatures at every step, everything else up to the table's end, and
// the table.
inline void ExpectSameToTableEnd(const CoolingTrace& a, const CoolingTable& table,
                                 const CoolingTrace& b, const CoolingTable& whole,
                                 const std::string& what) {
  ASSERT_EQ(a.step_count, b.step_count) << what;
  ExpectSameColumn(a.time, b.time, what + ", time");
  ExpectSameColumn(a.temperature_K, b.temperature_K, what + ", temperature");
  ExpectSameColumn(a.temperature_C, b.temperature_C, what + ", ctemp");
  ASSERT_EQ(table.residual_ms_C.size(), whole.residual_ms_C.size()) << what;
  // Takes the first rows of a column, as many as the whole table has. The column must be at least
  // that long, or the end iterator would run past it.
  const auto upto = [&](const std::vector<double>& column) {
    return std::vector<double>(
        column.begin(), column.begin() + static_cast<std::ptrdiff_t>(whole.residual_ms_C.size()));
  };
  ExpectSameColumn(upto(a.fraction), upto(b.fraction), what + ", fraction");
  ExpectSameColumn(upto(a.u), upto(b.u), what + ", u");
  ExpectSameColumn(upto(a.xto), upto(b.xto), what + ", xto");
  ExpectSameColumn(upto(a.xto400), upto(b.xto400), what + ", xto400");
  ExpectSameColumn(upto(a.vmax), upto(b.vmax), what + ", vmax");
  ExpectSameColumn(upto(a.xbar), upto(b.xbar), what + ", xbar");
  const auto flags_upto = [&](const std::vector<std::uint8_t>& column) {
    return std::vector<std::uint8_t>(
        column.begin(), column.begin() + static_cast<std::ptrdiff_t>(whole.residual_ms_C.size()));
  };
  EXPECT_EQ(flags_upto(a.bainite_possible), flags_upto(b.bainite_possible)) << what;
  EXPECT_EQ(flags_upto(a.maximum_reached), flags_upto(b.maximum_reached)) << what;
  // With 50 steps and a table of 12 rows, steps 0 to 11 are compared above and steps 12 to 49 must
  // have a fraction of zero here.
  for (std::size_t k = whole.residual_ms_C.size(); k < a.fraction.size(); ++k) {
    ASSERT_EQ(a.fraction[k], 0.0) << what << ", step " << k << " past the end";
  }
  // A row before the last left without a fit must have an Ms below its
  // temperature and above -273 C; every other row its Ms to the bit.
  for (std::size_t k = 0; k < whole.residual_ms_C.size(); ++k) {
    const double ms = table.residual_ms_C[k];
    const double reference = whole.residual_ms_C[k];
    // NaN marks a row left without a fit. The reference Ms shows that skipping it was harmless:
    // below the temperature it does not end the table, and above the floor it is not carried into
    // later rows. At 300 C it must be at most 299.99. A NaN in the last row gets no such allowance
    // and goes to the bit comparison.
    if (std::isnan(ms) && k + 1 < whole.residual_ms_C.size()) {
      EXPECT_LE(reference, b.temperature_C[k] - 0.01) << what << ", row " << k;
      EXPECT_GT(reference, -273.0 + 0.01) << what << ", row " << k;
    } else {
      EXPECT_EQ(bits_of(ms), bits_of(reference)) << what << ", row " << k;
    }
  }
  // The Ms column has been judged row by row above, and a NaN there would fail against the
  // reference. Giving the copy the table's own column leaves just the ending, the martensite
  // estimates and the retained austenite to be compared.
  CoolingTable ends = whole;
  ends.residual_ms_C = table.residual_ms_C;
  ExpectSameTable(table, ends, what);
}

}  // namespace ferrokin::testing
