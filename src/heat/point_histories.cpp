/*
 * Steps a heat field to an end time while recording the temperature at chosen points, and reduces
 * one temperature history to a cooling time from 800 to 500 C and a cooling rate at 700 C. The
 * reduction finds the first pair of rows that straddles a level and interpolates between them, so
 * a crossing need not fall on a row.
 */
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/heat/heat_flow.hpp>

#include <cmath>
#include <limits>

namespace ferrokin {
namespace {

// NaN compares unequal even to itself, so a result left at this value has to be tested with
// std::isnan.
constexpr double kNotCrossed = std::numeric_limits<double>::quiet_NaN();

// The first row k at which the history has fallen through level_C: the
// temperature at row k - 1 above it, at row k not; 0 where none.
std::size_t first_fall(std::span<const double> temperature_C, double level_C) {
  // Starting at 1 leaves 0 free to mean no fall and keeps row k - 1 valid for the callers.
  for (std::size_t k = 1; k < temperature_C.size(); ++k) {
    if (temperature_C[k - 1] > level_C && temperature_C[k] <= level_C) {
      return k;
    }
  }
  return 0;
}

double crossing_time(std::span<const double> time_s, std::span<const double> temperature_C,
                     std::size_t k, double level_C) {
  // k must be a row found by first_fall, whose strict > keeps the denominator above zero. From 820
  // C at 10 s to 780 C at 12 s, level 800 gives share 0.5 and a crossing at 11 s.
  const double share = (temperature_C[k - 1] - level_C) / (temperature_C[k - 1] - temperature_C[k]);
  return time_s[k - 1] + share * (time_s[k] - time_s[k - 1]);
}

// The slope at time t of the parabola through three rows, C/s.
double parabola_slope(std::span<const double> time_s, std::span<const double> temperature_C,
                      std::size_t first, double t) {
  const double t0 = time_s[first];
  const double t1 = time_s[first + 1];
  const double t2 = time_s[first + 2];
  const double d01 = (temperature_C[first + 1] - temperature_C[first]) / (t1 - t0);
  const double d12 = (temperature_C[first + 2] - temperature_C[first + 1]) / (t2 - t1);
  const double curvature = (d12 - d01) / (t2 - t0);
  // The derivative of Newton's form T0 + d01 (t - t0) + curvature (t - t0)(t - t1).
  return d01 + curvature * ((t - t0) + (t - t1));
}

}  // namespace

PointHistories follow_points(HeatConduction& field, std::span<const FieldPoint> points,
                             double until_s, HeatRelease* material) {
  PointHistories histories;
  histories.temperature_C.resize(points.size());
  const auto record = [&] {
    histories.time_s.push_back(field.time_s());
    for (std::size_t p = 0; p < points.size(); ++p) {
      histories.temperature_C[p].push_back(field.temperature_at(points[p]));
    }
  };
  // The state before any step becomes row 0, so the histories start from the initial temperatures.
  record();
  while (field.step(until_s, material) > 0.0) {
    record();
  }
  return histories;
}

CoolingCharacteristics cooling_characteristics(std::span<const double> time_s,
                                               std::span<const double> temperature_C) {
  if (time_s.size() != temperature_C.size()) {
    throw Error(ErrorKind::invalid_argument, "cooling_characteristics",
                std::to_string(time_s.size()) + " times for " +
                    std::to_string(temperature_C.size()) + " temperatures");
  }
  CoolingCharacteristics result{kNotCrossed, kNotCrossed};
  const std::size_t at800 = first_fall(temperature_C, 800.0);
  const std::size_t at500 = first_fall(temperature_C, 500.0);
  // Both falls are needed: a history that starts at 750 C and only cools keeps NaN here but can
  // still get a rate at 700 C.
  if (at800 > 0 && at500 > 0) {
    result.t8_5_s = crossing_time(time_s, temperature_C, at500, 500.0) -
                    crossing_time(time_s, temperature_C, at800, 800.0);
  }
  const std::size_t at700 = first_fall(temperature_C, 700.0);
  if (at700 > 0) {
    const double t = crossing_time(time_s, temperature_C, at700, 700.0);
    if (temperature_C.size() < 3) {
      result.rate_700_C_per_s = (temperature_C[0] - temperature_C[1]) / (time_s[1] - time_s[0]);
    } else {
      // The rows of the fall and the one beside them on the side nearer the
      // crossing (second order in the rows' spacing), kept within the history.
      const std::size_t before = at700 - 1;
      // With the fall between rows 4 and 5, a crossing nearer row 4 uses rows 3 to 5, otherwise
      // rows 4 to 6.
      const bool nearer_start = t - time_s[before] < time_s[at700] - t;
      std::size_t first = nearer_start && before > 0 ? before - 1 : before;
      if (first + 2 >= temperature_C.size()) {
        first = temperature_C.size() - 3;
      }
      // The slope is negated so that cooling gives a positive rate, as in the two-row case.
      result.rate_700_C_per_s = -parabola_slope(time_s, temperature_C, first, t);
    }
  }
  return result;
}

}  // namespace ferrokin
