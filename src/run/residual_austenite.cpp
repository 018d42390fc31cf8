#include "run/residual_austenite.hpp"

#include "common/numerics.hpp"
#include "martensite/mart.hpp"
#include "martensite/mart2.hpp"
#include "records/record_sink.hpp"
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

double residual_ms(const ThermoResult& thermo, double austenite_fraction, double v, double t,
                   MsWindow window) {
  const double a = austenite_fraction;
  if (v == a) {
    return kNoAustenite;
  }
  // The ferrite's carbon is added to xbar, as the carbon balance is written.
  const double residual_carbon = (thermo.xbar + (v + (1.0 - a)) * xalph(t)) / (a - v);
  NullSink nowhere;  // the residual austenite's fit is never shown
  RecordWriter silent(nowhere);
  return mstart(thermo.dt_nm, thermo.dt_mag, thermo.omega_gamma, thermo.omega_alpha, window.low,
                window.high, residual_carbon, 0, silent);
}

MartensiteEstimates estimate_martensite(double ms, double final_temperature,
                                        double remaining_austenite) {
  return {mart(ms, final_temperature, remaining_austenite),
          mart2(ms, final_temperature, remaining_austenite)};
}

}  // namespace ferrokin
