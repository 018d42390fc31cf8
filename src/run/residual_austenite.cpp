#include "run/residual_austenite.hpp"

#include "common/numerics.hpp"
#include "martensite/mart.hpp"
#include "martensite/mart2.hpp"
#include "transform/mstart.hpp"
#include "transform/xalph.hpp"

namespace ferrokin {
namespace {

constexpr double kFixedWindowAbove = single(773.15f);  // K, heat treatments 1 and 2
constexpr double kCoolingFixedWindowAbove = 500.0;     // C, cooling rows
constexpr MsWindow kFixedWindow{413, 773};             // K
constexpr double kWindowHalfWidth = 80.0;              // K
constexpr double kNoAustenite = single(-273.15f);      // C, the floor of the Ms search

MsWindow around(double t) {
  return {truncate_kelvin(t - kWindowHalfWidth), truncate_kelvin(t + kWindowHalfWidth)};
}

}  // namespace

MsWindow isothermal_window(double t) {
  return t > kFixedWindowAbove ? kFixedWindow : around(t);
}

MsWindow cooling_window(double ctemp) {
  return ctemp > kCoolingFixedWindowAbove ? kFixedWindow : around(ctemp + 273.0);
}

double residual_ms(const AlloyDialogue& d, double v, double t, MsWindow window,
                   RecordWriter& console) {
  const double a = d.austenite_fraction;
  if (v == a) {
    return kNoAustenite;
  }
  // The ferrite's carbon is added to xbar, as the carbon balance is written.
  const double residual_carbon = (d.thermo.xbar + (v + (1.0 - a)) * xalph(t)) / (a - v);
  return mstart(d.thermo.dt_nm, d.thermo.dt_mag, d.thermo.omega_gamma, d.thermo.omega_alpha,
                window.low, window.high, residual_carbon, 0, console);
}

void write_martensite_estimates(ReportChannels channels, const AlloyDialogue& d, double v,
                                double ms, double final_temperature) {
  const double remaining_austenite = d.austenite_fraction - v;
  const MartensiteSplit iteration = mart(ms, final_temperature, remaining_austenite);
  const MartensiteSplit exponential = mart2(ms, final_temperature, remaining_austenite);
  write_martensite_record(channels, ms, iteration, exponential);
}

}  // namespace ferrokin
