/*
 * Writes the fixed records of a run, each to the console, the report or both. A record pairs a
 * Fortran-style layout with a list of values, and the two helpers below settle which of the two
 * channels is written first. The layouts that differ between editions come from the Edition passed
 * in, while the others are constants here and are also handed out by report_layouts. Temperatures
 * that arrive in K are turned into C just before they are written.
 */
#include "run/report_records.hpp"

#include <initializer_list>

#include <ferrokin/model/units.hpp>

namespace ferrokin {
namespace {

// The numbers printed here are those that menu_choice in the run accepts and casts to a
// HeatTreatmentMode, so the two have to change together.
constexpr RecordLayout kMenu = record_layout<
    "(20X,' ** Heat treatment details for Bainite **'//           22X,' Isothermal "
    "transformation                   = 1'/           22X,' Time to isothermally achieve given "
    "fraction = 2'/           22X,' Continuous cooling one step                 = 3'/           "
    "22X,' Continuous cooling many steps               = 4'/)">;
constexpr RecordLayout kCarbon = record_layout<
    "(15X,' XBAR   (mole fraction)   = ',F8.4/                          15X,' XTO    (mole "
    "fraction)   = ',F8.4/                          15X,' XTO400 (mole fraction)   = ',F8.4//)">;
constexpr RecordLayout kTimeHeader = record_layout<"( 20X,'Fraction   Seconds     u     ')">;
// More descriptors than the mode-2 row has values: the record ends after u.
constexpr RecordLayout kTimeRow = record_layout<"(15X,F10.2,F12.1,F9.2,2F8.3,F8.0)">;
// F8.0 shows no decimals: a cooling time of 12.4 s reads as 12.
constexpr RecordLayout kCoolingSummary = record_layout<
    "(10X,' Continuous cooling transformation '/                        15X,' Start temperature  "
    "(C) = ',F8.0/                            15X,' Finish temperature (C) = ',F8.0/          "
    "                  15X,' Cooling time (s)       = ',F8.0/)">;
// I6 is an integer descriptor, which is why the count is passed as a std::int32_t and not as a
// double.
constexpr RecordLayout kStepCount = record_layout<"(15X,' Number of cooling steps = ',I6//)">;
constexpr RecordLayout kCoolingHeader = record_layout<
    "( 10X,'Fraction    CTEMP       Time     u    '                          ,' XTO    XTO400   "
    "Ms (C)')">;
constexpr RecordLayout kCoolingRow = record_layout<"(5X,F10.2,F10.1,F12.1,F9.2,2F8.3,F8.0)">;
// The martensite fraction 0.00 is fixed text, because this record is for a cooling that finishes
// before martensite starts.
constexpr RecordLayout kRetainedAustenite = record_layout<
    "(//10X,' Retained austenite fraction at ',F6.0,' C = '                ,F8.2/               "
    "                                          10X,  ' Martensite fraction = 0.00')">;
// The word "to" joins two estimates of one quantity, so the values are grouped by quantity and not
// by method.
constexpr RecordLayout kMartensite = record_layout<
    "(//10X,' Ms of Residual Austenite (C)   = ',F8.0/                    10X,' Fraction of "
    "martensite         = ',F8.2                         , '   to',F7.2/                        "
    "                       10X,' Fraction of retained austenite = ',F8.2                       "
    "  , '   to',F7.2/)">;

// Writes the report first, then the console. The values have to follow the descriptors of the
// layout in order and kind; the empty default suits a layout made of text alone.
void report_then_console(ReportChannels channels, const RecordLayout& layout,
                         std::initializer_list<RecordValue> values = {}) {
  RecordWriter::write_both(channels.report, channels.console, layout, values);
}

// The same with the console first. Which helper a writer calls is what fixes its place in the
// (report, console) or (console, report) group of the header.
void console_then_report(ReportChannels channels, const RecordLayout& layout,
                         std::initializer_list<RecordValue> values = {}) {
  RecordWriter::write_both(channels.console, channels.report, layout, values);
}

}  // namespace

void write_menu(RecordWriter& console) {
  console.write(kMenu);
}

void write_above_bs_message(RecordWriter& console) {
  console.write_free({std::string_view("          ** Temperature above Bs ***")});
}

void write_enrichment_message(RecordWriter& console) {
  console.write_free({std::string_view("Enriched carbon content higher than XTO400")});
}

void write_isothermal_banner(ReportChannels channels, const Edition& edition,
                             const AlloyDialogue& d, double max_fraction) {
  // The values stand in the order of the descriptors in the edition's banner, so moving one here
  // means changing that layout in each edition. The austenite fraction is written as its
  // complement: 0.8 austenite gives 0.2.
  report_then_console(channels, edition.isothermal_banner,
                      {edition.program_version, d.nominal_carbon, d.alloy.silicon,
                       d.alloy.manganese, d.alloy.nickel, d.alloy.molybdenum, d.alloy.chromium,
                       d.alloy.vanadium, d.grain_size, 1.0 - d.austenite_fraction, d.alloy.carbon,
                       d.transformation_temperature - kCelsiusOffset, max_fraction});
}

void write_cooling_banner(ReportChannels channels, const Edition& edition, const AlloyDialogue& d) {
  // The isothermal banner's values without the last two, since a continuous cooling has neither a
  // single transformation temperature nor one maximum fraction.
  report_then_console(channels, edition.cooling_banner,
                      {edition.program_version, d.nominal_carbon, d.alloy.silicon,
                       d.alloy.manganese, d.alloy.nickel, d.alloy.molybdenum, d.alloy.chromium,
                       d.alloy.vanadium, d.grain_size, 1.0 - d.austenite_fraction, d.alloy.carbon});
}

void write_model_constants(ReportChannels channels, const Edition& edition,
                           const ModelConstants& constants) {
  report_then_console(channels, edition.model_constants,
                      {constants.k1_over_u, constants.lambda1, constants.k2, constants.lambda2});
}

void write_carbon_record(ReportChannels channels, const ThermoResult& thermo) {
  console_then_report(channels, kCarbon, {thermo.xbar, thermo.xto, thermo.xto400});
}

void write_time_header(ReportChannels channels) {
  console_then_report(channels, kTimeHeader);
}

void write_time_row(ReportChannels channels, double bainite_fraction, double iso_time, double u) {
  report_then_console(channels, kTimeRow, {bainite_fraction, iso_time, u});
}

void write_table_header(ReportChannels channels, const Edition& edition) {
  console_then_report(channels, edition.table_header);
}

void write_table_row(ReportChannels channels, const Edition& edition, double bainite_fraction,
                     double iso_time, double u, double residual_ms) {
  report_then_console(channels, edition.table_row, {bainite_fraction, iso_time, u, residual_ms});
}

void write_cooling_summary(ReportChannels channels, double start_temperature,
                           double finish_temperature, double cooling_time) {
  // Both temperatures are converted here because they arrive in K, unlike the finish_C of
  // write_retained_austenite, which is in C already.
  report_then_console(
      channels, kCoolingSummary,
      {start_temperature - kCelsiusOffset, finish_temperature - kCelsiusOffset, cooling_time});
}

void write_step_count(ReportChannels channels, std::int32_t row_count) {
  report_then_console(channels, kStepCount, {row_count});
}

void write_cooling_header(ReportChannels channels) {
  console_then_report(channels, kCoolingHeader);
}

void write_cooling_row(ReportChannels channels, const CoolingTrace& trace, std::size_t step,
                       double residual_ms) {
  // The sequences of the trace are read side by side, so step has to be a valid index in all six
  // of them.
  report_then_console(channels, kCoolingRow,
                      {trace.fraction[step], trace.temperature_C[step], trace.time[step],
                       trace.u[step], trace.xto[step], trace.xto400[step], residual_ms});
}

void write_retained_austenite(ReportChannels channels, double finish_C, double retained) {
  console_then_report(channels, kRetainedAustenite, {finish_C, retained});
}

void write_martensite_record(ReportChannels channels, double residual_ms,
                             const MartensiteSplit& iteration, const MartensiteSplit& exponential) {
  // With 0.40 martensite and 0.10 retained by iteration, and 0.38 and 0.12 by the exponential, the
  // lines read 0.40 to 0.38 and 0.10 to 0.12.
  console_then_report(channels, kMartensite,
                      {residual_ms, iteration.martensite, exponential.martensite,
                       iteration.retained, exponential.retained});
}

LayoutList report_layouts() {
  // The pointers lead to constants with static storage, so the list may outlive this call. A
  // layout added above has to be entered here to be listed; those held in an Edition are not part
  // of this list.
  return {{"menu", &kMenu},
          {"carbon record", &kCarbon},
          {"time header", &kTimeHeader},
          {"time row", &kTimeRow},
          {"cooling summary", &kCoolingSummary},
          {"step count", &kStepCount},
          {"cooling header", &kCoolingHeader},
          {"cooling row", &kCoolingRow},
          {"retained austenite", &kRetainedAustenite},
          {"martensite record", &kMartensite}};
}

}  // namespace ferrokin
