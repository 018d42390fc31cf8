/*
 * Reports isothermal bainite formation, either as a table of times against fraction or as the time
 * to one target fraction. On both paths a fraction of the austenite becomes a time through
 * isothermal_time and a residual Ms through residual_ms, and the last fraction reached sets how
 * much austenite the martensite estimates start from. The kinetics work in fractions of the
 * austenite, while the rows and residual_ms take fractions of the specimen.
 */
#include "run/isothermal_run.hpp"

#include <ferrokin/model/martensite.hpp>
#include <ferrokin/model/martensite_start.hpp>

namespace ferrokin {
namespace {

constexpr double kFractionStep = 0.05;  // of the austenite, per table row
constexpr std::int32_t kMaxRows = 20;
constexpr double kFinalTemperature = 20.0;  // C, where the martensite is estimated

// Step M: the martensite formed from the austenite left, at 20 C.
void write_martensite_estimates(ReportChannels channels, double ms, double final_temperature,
                                double remaining_austenite) {
  const MartensiteEstimates estimates =
      estimate_martensite(ms, final_temperature, remaining_austenite);
  write_martensite_record(channels, ms, estimates.iteration, estimates.exponential);
}

}  // namespace

void run_isothermal_table(ReportChannels channels, const Edition& edition, const AlloyDialogue& d,
                          const ModelConstants& constants, double vmax) {
  const double t = d.transformation_temperature;
  const MsWindow window = isothermal_ms_window(t);
  write_carbon_record(channels, d.thermo);
  write_table_header(channels, edition);
  bool any_row = false;
  double bainite_fraction = 0.0;
  double ms = 0.0;
  for (std::int32_t i = 1; i <= kMaxRows; ++i) {
    // Multiplying the row number keeps rounding from piling up over the rows. With vmax 0.32 the
    // rows run from 0.05 to 0.30, and row 7 at 0.35 ends the loop.
    const double f = kFractionStep * i;
    const double theta = f / vmax;
    // Written as a negation so that a NaN vmax ends the table too. The theta of such a row is not
    // used, whatever the division gave.
    if (!(f < vmax)) {
      break;
    }
    const IsoTime iso = isothermal_time(t, d.thermo, vmax, theta, d.grain_size, constants);
    // With 0.8 austenite, f = 0.30 is 0.24 of the specimen; if this is the last row, 0.56 is left
    // for the martensite.
    bainite_fraction = d.austenite_fraction * f;
    ms = residual_ms(d.thermo, d.austenite_fraction, bainite_fraction, t, window).ms_C;
    write_table_row(channels, edition, bainite_fraction, iso.time, iso.u, ms);
    any_row = true;
  }
  if (!any_row) {
    // No fraction reached: the martensite comes from the untransformed austenite.
    bainite_fraction = 0.0;
    ms = residual_ms(d.thermo, d.austenite_fraction, bainite_fraction, t, window).ms_C;
  }
  write_martensite_estimates(channels, ms, kFinalTemperature,
                             d.austenite_fraction - bainite_fraction);
}

void run_time_to_fraction(ReportChannels channels, const AlloyDialogue& d,
                          const ModelConstants& constants, double vmax, double target_fraction) {
  const double t = d.transformation_temperature;
  const double theta = target_fraction / vmax;
  // Tested before the first write, so a stop leaves no header without its row.
  if (!(target_fraction < vmax)) {
    return;
  }
  const IsoTime iso = isothermal_time(t, d.thermo, vmax, theta, d.grain_size, constants);
  const double bainite_fraction = d.austenite_fraction * target_fraction;
  write_carbon_record(channels, d.thermo);
  write_time_header(channels);
  write_time_row(channels, bainite_fraction, iso.time, iso.u);
  const double ms =
      residual_ms(d.thermo, d.austenite_fraction, bainite_fraction, t, isothermal_ms_window(t))
          .ms_C;
  write_martensite_estimates(channels, ms, kFinalTemperature,
                             d.austenite_fraction - bainite_fraction);
}

}  // namespace ferrokin
