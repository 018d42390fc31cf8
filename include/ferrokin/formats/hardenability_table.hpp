#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ferrokin/diagrams/hardenability.hpp"
#include "ferrokin/export.hpp"
#include "ferrokin/formats/table.hpp"
#include "ferrokin/model/heat/heat_flow.hpp"

namespace ferrokin {

// The tables, summaries and plots of end-quench curves, bands and quenched
// sections (<ferrokin/diagrams/hardenability.hpp>).

// A sixteenth of an inch, m: the end-quench grid of ASTM A255.
inline constexpr double kSixteenthInch_m = 0.0015875;

// The columns every quenched point has, after its position: HRC (empty below
// 20 and above 68 HRC, where the scale is not defined), HV, ferrite,
// pearlite, bainite, martensite, retained_austenite (of the specimen),
// Vr_C_per_h (the cooling rate at 700 C the hardness takes), t8_5_s,
// rate_700_C_per_s (of the point's history), hardness_status (computed,
// no_cooling_rate, instant_cooling, no_product), hardness_flags and
// product_flags (their names joined by ';').
FERROKIN_API std::vector<std::string> quenched_point_columns();
FERROKIN_API std::vector<Table::Cell> quenched_point_cells(const QuenchedPoint& point);

// distance_mm, distance_sixteenths (of an inch), then quenched_point_columns.
FERROKIN_API Table end_quench_table(const EndQuenchCurve& curve);

// One row per curve and distance: curve (lean, rich, sample_1, ...), the
// curve's C, Si, Mn, Ni, Mo, Cr, V (wt%), then the end-quench columns; then
// per distance the rows band_lowest and band_highest, with only HRC and HV
// (the lowest and highest over every curve).
FERROKIN_API Table end_quench_band_table(const EndQuenchBand& band);

// r_mm (from the axis; x_mm from the mid-plane for a plate), depth_mm (below
// the surface), then quenched_point_columns.
FERROKIN_API Table quenched_section_table(const QuenchedSection& section);

// The names of the histories' columns as `ferrokin path` reads them: a
// section's cells by their position ("r_3.125_mm", "x_..."), an end-quench
// curve's read points by their distance ("J_1.5_mm").
FERROKIN_API std::vector<std::string> section_history_names(const QuenchedSection& section);
FERROKIN_API std::vector<std::string> end_quench_history_names(const EndQuenchCurve& curve);

// The histories as CSV, row by row (a long quench has many steps): time_s,
// then one column per point, named `names`.
FERROKIN_API void write_histories_csv(std::ostream& out, const std::vector<std::string>& names,
                                      const PointHistories& histories);

// One line without its line feed, e.g. "58.1 HRC at 1.5 mm, 31.4 HRC at 50 mm, ...".
FERROKIN_API std::string end_quench_summary(const EndQuenchCurve& curve);
FERROKIN_API std::string end_quench_band_summary(const EndQuenchBand& band);
FERROKIN_API std::string quenched_section_summary(const QuenchedSection& section);

// The plots: hardness against distance above, the products below.
FERROKIN_API std::string end_quench_svg(const EndQuenchCurve& curve);
FERROKIN_API std::string end_quench_band_svg(const EndQuenchBand& band);
FERROKIN_API std::string quenched_section_svg(const QuenchedSection& section);

}  // namespace ferrokin
