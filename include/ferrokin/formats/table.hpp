#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrokin/diagrams/batch.hpp"
#include "ferrokin/diagrams/cct.hpp"
#include "ferrokin/diagrams/thermal_history.hpp"
#include "ferrokin/diagrams/ttt.hpp"
#include "ferrokin/export.hpp"

namespace ferrokin {

// The numbers of a diagram as one table: the CSV files, the Python data
// frames and the web page all take their columns and values from here, so
// that they agree to the bit.
struct Table {
  // An empty cell, a real, a whole number or a text.
  using Cell = std::variant<std::monostate, double, std::int64_t, std::string>;
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;  // each as long as `columns`
};

// One quantity of a diagram's summary with its one name: the column of the
// CSV file that carries it (batch_table), the key of the server's JSON and of
// the Python attrs. The unit is "C", "K", "s", "K/s", or "" for a name, a
// count or a mole fraction; the value is empty where there is none.
struct SummaryItem {
  std::string name;
  std::string_view unit;
  Table::Cell value;
};

// The summary of a TTT diagram, in this order: Ms_C (empty where no result),
// Ms_status; Bs_C (only where refined), Bs_status (bs_status_name),
// Bs_no_result_at_C (where the search met no result); nose_C and
// nose_t_<f>_s, f the first fraction (empty without a nose between Ms and
// Bs); shortest_C and shortest_t_<f>_s (the shortest time to the first
// fraction above Ms, nose or not); times_outside_plot. With the products
// also Ae3_C, Ae1_C, ae3_form, ferrite_nose_C, ferrite_nose_t_<f>_s,
// pearlite_nose_C and pearlite_nose_t_<f>_s.
FERROKIN_API std::vector<SummaryItem> ttt_summary_record(const TttDiagram& diagram);

// The summary of a CCT diagram: Ms_C, Ms_status, Bs_C, Bs_status,
// Bs_no_result_at_C as the TTT diagram's; critical_kind
// (critical_kind_name), critical_time_s and critical_row (the cooling it is,
// from 0; both empty where the kind is none). With the products also Ae3_C,
// Ae1_C, ae3_form and per criterion (ferrite_1, martensite_50,
// martensite_90) critical_<name>_kind, critical_<name>_time_s,
// critical_<name>_rate_K_per_s and critical_<name>_t8_5_s.
FERROKIN_API std::vector<SummaryItem> cct_summary_record(const CctDiagram& diagram);

// The summary of one steel of a batch, the columns of batch_table after id
// and before the measured ones: Ms_C, Ms_status, Bs_C, Bs_status, nose_C,
// nose_t_0.01_s, nose_xto, nose_xto400, status; with options.phases all then
// Ae3_C, Ae1_C, the product criticals as cct_summary_record names them and
// per hardness time HV_<t>_s, HRC_<t>_s.
FERROKIN_API std::vector<SummaryItem> batch_summary_record(const BatchResult& result,
                                                           const BatchOptions& options = {});

// How Bs was found, as the tables name it: "refined", "above_range", "none",
// or, where the search met no result, the reason's name (value_status_name,
// e.g. "not_a_number").
FERROKIN_API std::string_view bs_status_name(const BainiteStart& bs);

// What the critical cooling is, as the tables name it: "none", "bracketed",
// "longest", "unresolved".
FERROKIN_API std::string_view critical_kind_name(CriticalCooling::Kind kind);

// How a fraction stands in a cooling, as the tables name it: "reached",
// "not_reached", "unresolved".
FERROKIN_API std::string_view reaching_name(Reaching reaching);

// Column name of a fraction's time, e.g. "t_0.01_s".
FERROKIN_API std::string time_column(double fraction);
// "t_ferrite_0.01_s": the column of a product reaction's time to a fraction.
FERROKIN_API std::string reaction_time_column(std::string_view reaction, double fraction);

// temperature_C, xbar, xto, xto400, dg_max_J_per_mol, vmax and one time column
// per fraction, then status (ttt_status_text); vmax and the times empty where no
// bainite forms, a time empty where it is not positive or not finite, xto,
// xto400 and dg_max_J_per_mol empty where no result (the status names why).
FERROKIN_API Table ttt_table(const TttDiagram& diagram);

// One row per cooling time, in the request's order: cooling_time_s,
// substeps; per fraction the time and temperature where it is reached
// (t_<f>_s, T_<f>_C, empty if never); the row where the run ends (end_time_s,
// end_fraction, end_temperature_C, end_Ms_C, empty where no result, and
// end_Ms_status, result or why not) and how it ends (ending:
// martensite_starts, retained_austenite, rows_exhausted, or ms_no_result
// where martensite would start at an Ms that is no result); for
// martensite_starts the two estimates at the finish temperature
// (martensite_iteration, retained_iteration, martensite_exponential,
// retained_exponential), for retained_austenite the austenite retained at the
// finish temperature (retained_austenite); other cells empty. Then status (ok,
// or unresolved where a fraction cannot be told and its cells are empty),
// stepping_uncertainty (how much end_fraction moves when the steps are
// halved), resolution (exact searches: the bainite of the same steps in no
// time), cooling_rate_K_per_s and t8_5_s (the time from 800 to 500 C).
FERROKIN_API Table cct_table(const CctDiagram& diagram);

// id, Ms_C, Ms_status, Bs_C, Bs_status (refined, none: no bainite from 1000 C
// down to -70 C, above_range: bainite at 1000 C already, or the reason where
// the search met no result; Bs_C then empty), nose_C, nose_t_0.01_s,
// nose_xto, nose_xto400 (empty where the TTT diagram has no nose between Ms
// and Bs); with `measured` also measured_Ms_C, Ms_difference_C, measured_Bs_C,
// Bs_difference_C (computed minus measured; empty where either is missing);
// status (ok, no_nose, no_bainite, no_result). Ms_status beside Ms_C says
// how Ms stands (result, or why the model gives none: Ms_C is then empty).
// With options.phases all, after the status: Ae3_C, Ae1_C; per criterion
// (ferrite_1, martensite_50, martensite_90) critical_<name>_kind,
// critical_<name>_time_s, critical_<name>_rate_K_per_s,
// critical_<name>_t8_5_s; per hardness time HV_<t>_s, HRC_<t>_s (empty where
// not computed or outside 20-68 HRC).
FERROKIN_API Table batch_table(const std::vector<BatchSteel>& steels,
                               const std::vector<BatchResult>& results, bool measured,
                               const BatchOptions& options = {});

// The long table of thermal histories, one row per history and input row:
// history (its name), time_s, temperature_C, bainite_fraction, vmax,
// residual_Ms_C (empty where no result), martensite_fraction and
// retained_austenite (the Koistinen-Marburger estimate), status (transforming,
// no_bainite, maximum_reached, martensite, or the reason where the step's
// thermodynamics are no result), martensite_iteration,
// retained_iteration (the iteration estimate), residual_Ms_status (result, or
// why the Ms of the austenite left is none, e.g. below_absolute_zero).
FERROKIN_API std::vector<std::string> history_columns();
FERROKIN_API std::vector<Table::Cell> history_cells(std::string_view history,
                                                    const HistoryRow& row);
// With Phases::all, after those: ferrite_fraction, pearlite_fraction (of the
// specimen; with bainite_fraction, martensite_fraction and retained_austenite
// they sum to 1), austenite_carbon_wt (the carbon of the austenite left, as
// the ferrite enriched it) and flags (product_flags_text); the statuses
// no_bainite_carbon_out_of_range, no_bainite_no_result and no_austenite
// besides the others.
FERROKIN_API std::vector<std::string> history_columns(Phases phases);
FERROKIN_API std::vector<Table::Cell> history_cells(std::string_view history, const HistoryRow& row,
                                                    Phases phases);

// How a thermal history ends, beside the same history followed with its
// steps halved (halved(options)), whose difference is the stepping uncertainty.
struct HistoryOutcome {
  std::string name;
  std::int64_t rows = 0;
  std::int64_t steps = 0;  // with the stepping asked for
  HistoryRow last;
  HistoryRow last_halved;
  Hardness hardness;  // with every product: of the last row as the path's end
};

// One row per history: history, rows, steps, then of its last row time_s,
// temperature_C, bainite_fraction, martensite_fraction, retained_austenite
// (the Koistinen-Marburger estimate), martensite_iteration,
// retained_iteration, status; bainite_uncertainty, martensite_uncertainty,
// retained_uncertainty (how far each moves when the steps are halved); then
// what was computed with: the steel (C, Si, Mn, Ni, Mo, Cr, V in wt%,
// grain_size_um), search, max_step_K or substeps (the other empty) and
// version. With Phases::all the product columns come before the steel's:
// ferrite_fraction, pearlite_fraction, ferrite_uncertainty,
// pearlite_uncertainty, austenite_carbon_wt, flags, Ae1_C, Ae3_C, ae3_form,
// Vr_C_per_h (empty where the path never crossed 700 C), HV, HRC (empty
// where not computed or outside 20-68 HRC), hardness_status, hardness_flags.
FERROKIN_API Table history_summary_table(const Steel& steel, const HistoryOptions& options,
                                         const std::vector<HistoryOutcome>& outcomes);

// One line without its line feed: Ms, Bs, the nose and the count of times
// outside the plot.
FERROKIN_API std::string ttt_summary(const TttDiagram& diagram);

// Where the shortest time of the first fraction lies in a diagram without a
// nose, in words: "the top of the bainite range, just below Bs", "the top of
// the grid", "the lowest temperature above Ms" or "beside a temperature
// without a usable time"; empty where the diagram has no such time.
FERROKIN_API std::string shortest_place(const TttDiagram& diagram);

// One line without its line feed: Ms and the critical cooling time.
FERROKIN_API std::string cct_summary(const CctDiagram& diagram);

// For Ms where measured_ms is set and for Bs where measured_bs is: the count
// compared, the mean difference, the mean and the largest absolute
// difference; one line without its line feed.
FERROKIN_API std::string measured_summary(const std::vector<BatchSteel>& steels,
                                          const std::vector<BatchResult>& results);

}  // namespace ferrokin
