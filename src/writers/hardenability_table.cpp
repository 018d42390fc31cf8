/*
 * Turns quench results into tables, a CSV of temperature histories and one-line summaries. One
 * list of columns and one function filling the matching cells describe a quenched point; the
 * curve, band and section tables put their own leading columns in front of that block. Header and
 * cells are joined by position alone, so both must change together and in the same order.
 * Positions are held in metres and converted only as they are written.
 */
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include <cmath>

namespace ferrokin {
namespace {

constexpr double kMillimetresPerMetre = 1000.0;

// A NaN or an infinity becomes an empty cell, so a value that does not exist reads as missing and
// not as a number.
Table::Cell number_or_empty(double value) {
  return std::isfinite(value) ? Table::Cell(value) : Table::Cell();
}

Table::Cell text_or_empty(std::string text) {
  return text.empty() ? Table::Cell() : Table::Cell(std::move(text));
}

// Keeps the order of end_quench_columns(): millimetres, sixteenths of an inch, then the shared
// block. A point at 0.01 m starts its row with 10.
std::vector<Table::Cell> end_quench_cells(const QuenchedPoint& point) {
  std::vector<Table::Cell> cells{point.position_m * kMillimetresPerMetre,
                                 point.position_m / kSixteenthInch_m};
  const std::vector<Table::Cell> rest = quenched_point_cells(point);
  cells.insert(cells.end(), rest.begin(), rest.end());
  return cells;
}

std::vector<std::string> end_quench_columns() {
  std::vector<std::string> columns{"distance_mm", "distance_sixteenths"};
  const std::vector<std::string> rest = quenched_point_columns();
  columns.insert(columns.end(), rest.begin(), rest.end());
  return columns;
}

// Without a computed hardness the status name stands in for the number. A hardness with no finite
// HRC falls back to HV, so a value off the Rockwell scale still gets a figure: 35.24 HRC gives
// "35.2 HRC".
std::string hrc_or_hv(const Hardness& h) {
  if (h.status != HardnessStatus::computed) {
    return std::string(hardness_status_name(h.status));
  }
  return std::isfinite(h.hrc) ? fixed_text(h.hrc, 1) + " HRC" : fixed_text(h.hv, 0) + " HV";
}

// Axis "r" at 0.0125 m gives "r_12.5_mm".
std::string position_column(const std::string& axis, double position_m) {
  return axis + "_" + shortest_text(position_m * kMillimetresPerMetre) + "_mm";
}

std::string section_axis(const QuenchedSection& section) {
  return section.shape == SectionShape::round_bar ? "r" : "x";
}

}  // namespace

// The order here is the order of quenched_point_cells(). HRC and HV have to stay first and side by
// side, since end_quench_band_table() finds them by counting columns.
std::vector<std::string> quenched_point_columns() {
  return {"HRC",
          "HV",
          "ferrite",
          "pearlite",
          "bainite",
          "martensite",
          "retained_austenite",
          "Vr_C_per_h",
          "t8_5_s",
          "rate_700_C_per_s",
          "hardness_status",
          "hardness_flags",
          "product_flags"};
}

// HRC and HV are written only for a computed hardness, and HRC can still be empty when it is not
// finite. The cooling rate Vr depends on its own value alone, so it can appear beside a status
// that explains a missing hardness.
std::vector<Table::Cell> quenched_point_cells(const QuenchedPoint& point) {
  const Hardness& h = point.hardness;
  const bool computed = h.status == HardnessStatus::computed;
  const ProductFractions& f = point.products;
  return {computed ? number_or_empty(h.hrc) : Table::Cell(),
          computed ? number_or_empty(h.hv) : Table::Cell(),
          f.ferrite,
          f.pearlite,
          f.bainite,
          f.martensite,
          f.retained_austenite,
          number_or_empty(h.vr_C_per_h),
          number_or_empty(point.cooling.t8_5_s),
          number_or_empty(point.cooling.rate_700_C_per_s),
          std::string(hardness_status_name(h.status)),
          text_or_empty(hardness_flags_text(h.flags)),
          text_or_empty(product_flags_text(point.product_flags))};
}

Table end_quench_table(const EndQuenchCurve& curve) {
  Table table;
  table.columns = end_quench_columns();
  for (const QuenchedPoint& point : curve.points) {
    table.rows.push_back(end_quench_cells(point));
  }
  return table;
}

// Rows come in blocks: the lean curve, the rich curve, each sample, then the lowest and highest
// hardness of the band. The first column names the block, and the composition is repeated on each
// row of a curve so that a row can be read by itself.
Table end_quench_band_table(const EndQuenchBand& band) {
  Table table;
  table.columns.emplace_back("curve");
  for (const CompositionLimit& limit : kCompositionLimits) {
    table.columns.emplace_back(limit.symbol);
  }
  const std::vector<std::string> columns = end_quench_columns();
  table.columns.insert(table.columns.end(), columns.begin(), columns.end());

  const auto add_curve = [&](const std::string& name, const AlloyComposition& composition,
                             const EndQuenchCurve& curve) {
    for (const QuenchedPoint& point : curve.points) {
      std::vector<Table::Cell> cells{name};
      for (const CompositionLimit& limit : kCompositionLimits) {
        cells.emplace_back(composition.*limit.field);
      }
      const std::vector<Table::Cell> rest = end_quench_cells(point);
      cells.insert(cells.end(), rest.begin(), rest.end());
      table.rows.push_back(std::move(cells));
    }
  };
  add_curve("lean", band.range.lean, band.lean);
  add_curve("rich", band.range.rich, band.rich);
  // Samples and their compositions are paired by index, so the two lists must have the same order
  // and no sample may lack a composition. Names count from 1: index 0 is "sample_1".
  for (std::size_t s = 0; s < band.samples.size(); ++s) {
    add_curve("sample_" + std::to_string(s + 1), band.sample_compositions[s], band.samples[s]);
  }
  // Skips the curve name, the composition columns and the two distances. With ten composition
  // columns it would be 1 + 10 + 2 = 13, with HV at 14.
  const std::size_t hrc_column = 1 + kCompositionLimits.size() + 2;
  // The band limits are held as HV only, so HRC is converted from them here.
  for (const auto& [name, hv] :
       {std::pair{"band_lowest", &band.lowest_hv}, std::pair{"band_highest", &band.highest_hv}}) {
    for (std::size_t d = 0; d < hv->size(); ++d) {
      // Starts as a full row of empty cells: a limit belongs to no single composition, so those
      // columns, the fractions and the rates stay empty while the row keeps its width.
      std::vector<Table::Cell> cells(table.columns.size());
      cells[0] = std::string(name);
      // Distances are taken from the lean curve, so both limits must follow its points one for one
      // and be no longer than it.
      const double distance_m = band.lean.points[d].position_m;
      cells[1 + kCompositionLimits.size()] = distance_m * kMillimetresPerMetre;
      cells[2 + kCompositionLimits.size()] = distance_m / kSixteenthInch_m;
      cells[hrc_column] = number_or_empty(hrc_from_hv((*hv)[d]));
      cells[hrc_column + 1] = number_or_empty((*hv)[d]);
      table.rows.push_back(std::move(cells));
    }
  }
  return table;
}

Table quenched_section_table(const QuenchedSection& section) {
  Table table;
  table.columns = {section_axis(section) + "_mm", "depth_mm"};
  const std::vector<std::string> rest = quenched_point_columns();
  table.columns.insert(table.columns.end(), rest.begin(), rest.end());
  // Positions count from the centre, so the surface lies at half the size. For a size of 0.05 m, a
  // point at 0.02 m is written as 20 mm with a depth of 5 mm.
  const double surface_m = section.quench.size_m / 2.0;
  for (const QuenchedPoint& point : section.points) {
    std::vector<Table::Cell> cells{point.position_m * kMillimetresPerMetre,
                                   (surface_m - point.position_m) * kMillimetresPerMetre};
    const std::vector<Table::Cell> more = quenched_point_cells(point);
    cells.insert(cells.end(), more.begin(), more.end());
    table.rows.push_back(std::move(cells));
  }
  return table;
}

std::vector<std::string> section_history_names(const QuenchedSection& section) {
  std::vector<std::string> names;
  for (const QuenchedPoint& point : section.points) {
    names.push_back(position_column(section_axis(section), point.position_m));
  }
  return names;
}

std::vector<std::string> end_quench_history_names(const EndQuenchCurve& curve) {
  std::vector<std::string> names;
  for (const QuenchedPoint& point : curve.points) {
    names.push_back(position_column("J", point.position_m));
  }
  return names;
}

// Each history is stored as a series over time, while the CSV needs a record per time, so the
// loops read across the series. The names must match the series in number and order, and no series
// may be shorter than time_s.
void write_histories_csv(std::ostream& out, const std::vector<std::string>& names,
                         const PointHistories& histories) {
  CsvWriter csv(out);
  csv.field("time_s");
  for (const std::string& name : names) {
    csv.field(name);
  }
  csv.end_record();
  for (std::size_t k = 0; k < histories.time_s.size(); ++k) {
    csv.number(histories.time_s[k]);
    for (const std::vector<double>& t : histories.temperature_C) {
      csv.number(t[k]);
    }
    csv.end_record();
  }
}

// Reports the two ends of the curve, so it needs at least one point; a curve with a single point
// shows it twice. The separator depends on the line still being empty, which holds only for the
// first point.
std::string end_quench_summary(const EndQuenchCurve& curve) {
  std::string line;
  for (const QuenchedPoint* point : {&curve.points.front(), &curve.points.back()}) {
    line += (line.empty() ? "" : ", ") + hrc_or_hv(point->hardness) + " at " +
            shortest_text(point->position_m * kMillimetresPerMetre) + " mm";
  }
  return line + " (" + describe(curve.steel) + ", austenitised at " +
         shortest_text(curve.austenitise_C) + " C)";
}

std::string end_quench_band_summary(const EndQuenchBand& band) {
  std::string line =
      "lean " + end_quench_summary(band.lean) + "; rich " + end_quench_summary(band.rich);
  return line + "; " + std::to_string(band.samples.size()) + " samples inside the range";
}

// Relies on the points running from the centre outwards, and on there being at least one.
std::string quenched_section_summary(const QuenchedSection& section) {
  const QuenchedPoint& centre = section.points.front();
  const QuenchedPoint& surface = section.points.back();
  return hrc_or_hv(surface.hardness) + " under the surface, " + hrc_or_hv(centre.hardness) +
         " at the centre (" + describe(section.steel) + ")";
}

}  // namespace ferrokin
