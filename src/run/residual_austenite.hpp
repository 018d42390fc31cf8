#pragma once

#include <cstdint>

#include "dialogue/pelmread.hpp"
#include "records/record_writer.hpp"
#include "run/report_records.hpp"

namespace ferrokin {

// Temperature window (K) of the Ms search for the residual austenite.
struct MsWindow {
  std::int32_t low = 0;
  std::int32_t high = 0;
};

// Heat treatments 1 and 2: 413 to 773 K above 773.15 K, else T -/+ 80 K.
MsWindow isothermal_window(double t);

// A cooling row: 413 to 773 K above 500 C, else T -/+ 80 K (T = ctemp + 273).
MsWindow cooling_window(double ctemp);

// Ms (C) of the austenite left when the bainite fraction v of the specimen has
// formed at temperature t (K): its carbon from the carbon balance with the
// ferrite, then the Ms search. A row that leaves no austenite has no Ms: the
// floor -273.15 C.
double residual_ms(const AlloyDialogue& dialogue, double v, double t, MsWindow window,
                   RecordWriter& console);

// The two martensite estimates for the austenite left after the bainite fraction
// v of the specimen, on cooling to final_temperature (C); writes the martensite
// record.
void write_martensite_estimates(ReportChannels channels, const AlloyDialogue& dialogue, double v,
                                double residual_ms, double final_temperature);

}  // namespace ferrokin
