/*
 * Presents thermal histories in three forms: a table row for each step of a history, a summary
 * table with a row for each history, and a few lines of text. Column names and cells are built in
 * separate lists that match by position alone, so an insertion in one needs the same insertion in
 * the other. Following every product adds columns to both tables and ferrite, pearlite and
 * hardness to the text. The stepping uncertainty in the summaries is the difference between the
 * two end rows that an outcome holds.
 */
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/products/critical_temperatures.hpp>
#include <ferrokin/model/products/product_point.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/version.hpp>

#include <algorithm>
#include <cmath>

#include "shared/history_summary.hpp"

namespace ferrokin {

// The twelve columns common to both choices of phases, in the order in which history_cells() fills
// them.
std::vector<std::string> history_columns() {
  return {"history",
          "time_s",
          "temperature_C",
          "bainite_fraction",
          "vmax",
          "residual_Ms_C",
          "martensite_fraction",
          "retained_austenite",
          "status",
          "martensite_iteration",
          "retained_iteration",
          "residual_Ms_status"};
}

// Gives one cell for each name in history_columns(). The status column holds either a state of the
// history or, for a step without a result, the reason taken from step_status, so a reader of the
// table meets two sets of names there.
std::vector<Table::Cell> history_cells(std::string_view history, const HistoryRow& row) {
  // A row whose step had no result (its thermodynamics, or with every
  // product the Ms of the austenite left) is named by the reason.
  const bool no_result =
      row.status == HistoryStatus::no_result || row.status == HistoryStatus::no_bainite_no_result;
  const std::string_view status =
      no_result ? value_status_name(row.step_status) : status_name(row.status);
  return {std::string(history), row.time, row.temperature_C, row.bainite_fraction, row.vmax,
          // The Ms of the austenite left where it is a result; the last
          // column says how it stands.
          is_result(row.ms_status) ? Table::Cell(row.ms_C) : Table::Cell(), row.martensite,
          row.retained_austenite, std::string(status), row.martensite_iteration,
          row.retained_iteration, std::string(value_status_name(row.ms_status))};
}

namespace {

// A list of flags: empty, the cell is empty too (a missing value, as a CSV
// reader takes an empty field).
Table::Cell flags_cell(std::string text) {
  return text.empty() ? Table::Cell{std::monostate{}} : Table::Cell{std::move(text)};
}

}  // namespace

// The extra columns go after the common ones, so the first twelve keep their places whichever
// phases are followed.
std::vector<std::string> history_columns(Phases phases) {
  std::vector<std::string> columns = history_columns();
  if (phases == Phases::all) {
    for (const char* column :
         {"ferrite_fraction", "pearlite_fraction", "austenite_carbon_wt", "flags"}) {
      columns.emplace_back(column);
    }
  }
  return columns;
}

// Must be given the same phases as the header was, or the rows and the header differ by four
// columns.
std::vector<Table::Cell> history_cells(std::string_view history, const HistoryRow& row,
                                       Phases phases) {
  std::vector<Table::Cell> cells = history_cells(history, row);
  if (phases == Phases::all) {
    cells.emplace_back(row.ferrite_fraction);
    cells.emplace_back(row.pearlite_fraction);
    cells.emplace_back(row.austenite_carbon_wt);
    cells.push_back(flags_cell(product_flags_text(row.flags)));
  }
  return cells;
}

}  // namespace ferrokin

namespace ferrokin {
namespace {

// Holds an absolute difference for each product, in the same unit as the fractions, so 0.002 means
// 0.2 % of the specimen.
struct Uncertainty {
  double bainite = 0.0;
  double martensite = 0.0;
  double retained = 0.0;
  double ferrite = 0.0;  // 0 with bainite alone
  double pearlite = 0.0;

  // The summary text quotes this one figure, so a history is judged by its least settled product.
  double largest() const { return std::max({bainite, martensite, retained, ferrite, pearlite}); }
};

// The values fill the struct by position and must follow the order of its members. End fractions
// of 0.234 and 0.236 give 0.002, whichever of the two is larger.
Uncertainty uncertainty(const HistoryOutcome& o) {
  return {std::fabs(o.last_halved.bainite_fraction - o.last.bainite_fraction),
          std::fabs(o.last_halved.martensite - o.last.martensite),
          std::fabs(o.last_halved.retained_austenite - o.last.retained_austenite),
          std::fabs(o.last_halved.ferrite_fraction - o.last.ferrite_fraction),
          std::fabs(o.last_halved.pearlite_fraction - o.last.pearlite_fraction)};
}

// "312 HV (31.4 HRC)", "190 HV (below 20 HRC)", or why there is none.
std::string hardness_text(const Hardness& h) {
  if (h.status != HardnessStatus::computed) {
    return "no hardness (" + std::string(hardness_status_name(h.status)) + ")";
  }
  std::string text = significant_text(h.hv, 3) + " HV";
  // A computed hardness can still lack an HRC when it lies off the Rockwell scale. The flag tells
  // which end was passed; without the flag for the lower end the text says it is above.
  if (std::isnan(h.hrc)) {
    text += (h.flags & kHrcBelowScale) != 0 ? " (below 20 HRC)" : " (above 68 HRC)";
  } else {
    text += " (" + fixed_text(h.hrc, 1) + " HRC)";
  }
  // Both scale flags are masked out because the text in parentheses has already said as much. The
  // brackets appear only if some other flag is set.
  if ((h.flags & ~(kHrcBelowScale | kHrcAboveScale)) != 0) {
    text += " [" + hardness_flags_text(h.flags & ~(kHrcBelowScale | kHrcAboveScale)) + "]";
  }
  return text;
}

// Same rule as for the stepping itself in the table below: a positive substeps is reported,
// otherwise the largest temperature step. One substep reads "1 step to each interval".
std::string stepping_text(const HistoryOptions& options) {
  const std::string search =
      options.search == Search::converged ? "converged searches" : "exact searches";
  if (options.substeps > 0) {
    return std::to_string(options.substeps) + (options.substeps == 1 ? " step" : " steps") +
           " to each interval, " + search;
  }
  return "steps of at most " + shortest_text(options.max_step) + " K, " + search;
}

// "B 0.2346, M 0.6012, RA 0.1642" below Ms, "B 0.2346, austenite 0.7654 above
// Ms" above it.
std::string end_text(const HistoryRow& end, Phases phases) {
  std::string text = "B " + significant_text(end.bainite_fraction, 4);
  if (phases == Phases::all) {
    // Ferrite and pearlite are put in front of the text already built, so the products read F, P,
    // B and then what became of the austenite.
    text = "F " + significant_text(end.ferrite_fraction, 4) + ", P " +
           significant_text(end.pearlite_fraction, 4) + ", " + text;
  }
  if (end.status == HistoryStatus::martensite) {
    return text + ", M " + significant_text(end.martensite, 4) + ", RA " +
           significant_text(end.retained_austenite, 4);
  }
  return text + ", austenite " + significant_text(end.retained_austenite, 4) + " above Ms";
}

// "0.1 to 0.3" over every history, or the one value where they agree.
template <typename Value>
std::string span_text(const std::vector<HistoryOutcome>& outcomes, Value value) {
  // Reads the first outcome, so the list must not be empty; history_summary_lines() returns early
  // in that case.
  double low = value(outcomes.front());
  double high = low;
  for (const HistoryOutcome& o : outcomes) {
    low = std::min(low, value(o));
    high = std::max(high, value(o));
  }
  const std::string a = significant_text(low, 4);
  const std::string b = significant_text(high, 4);
  // Compares the rounded texts and not the numbers. 0.12339 and 0.12341 both read 0.1234, so one
  // value is printed where the numbers alone would give "0.1234 to 0.1234".
  return a == b ? a : a + " to " + b;
}

}  // namespace

// Each row runs in four blocks: the end state with its uncertainties, the fourteen columns for
// every product if they are followed, the composition, and the settings with the program version.
// The last two are the same in each row, so a row taken out of the table still says what it was
// computed from.
Table history_summary_table(const Steel& steel, const HistoryOptions& options,
                            const std::vector<HistoryOutcome>& outcomes) {
  Table table;
  table.columns = {"history",
                   "rows",
                   "steps",
                   "time_s",
                   "temperature_C",
                   "bainite_fraction",
                   "martensite_fraction",
                   "retained_austenite",
                   "martensite_iteration",
                   "retained_iteration",
                   "status",
                   "bainite_uncertainty",
                   "martensite_uncertainty",
                   "retained_uncertainty"};
  // Decides both the header and the cells; the two tests on it must agree or the later columns
  // shift.
  const bool all = options.phases == Phases::all;
  if (all) {
    for (const char* column :
         {"ferrite_fraction", "pearlite_fraction", "ferrite_uncertainty", "pearlite_uncertainty",
          "austenite_carbon_wt", "flags", "Ae1_C", "Ae3_C", "ae3_form", "Vr_C_per_h", "HV", "HRC",
          "hardness_status", "hardness_flags"}) {
      table.columns.emplace_back(column);
    }
  }
  for (const CompositionLimit& limit : kCompositionLimits) {
    table.columns.emplace_back(limit.symbol);
  }
  for (const char* column : {"grain_size_um", "search", "max_step_K", "substeps", "version"}) {
    table.columns.emplace_back(column);
  }
  for (const HistoryOutcome& o : outcomes) {
    const Uncertainty u = uncertainty(o);
    std::vector<Table::Cell> row{o.name,
                                 o.rows,
                                 o.steps,
                                 o.last.time,
                                 o.last.temperature_C,
                                 o.last.bainite_fraction,
                                 o.last.martensite,
                                 o.last.retained_austenite,
                                 o.last.martensite_iteration,
                                 o.last.retained_iteration,
                                 std::string(status_name(o.last.status)),
                                 u.bainite,
                                 u.martensite,
                                 u.retained};
    if (all) {
      // Depends only on the steel and the chosen form of Ae3, so these temperatures repeat from
      // row to row.
      const CriticalTemperatures critical = critical_temperatures(steel.composition, options.ae3);
      const Hardness& h = o.hardness;
      const bool computed = h.status == HardnessStatus::computed;
      // Gives a missing value when `present` is false. The number is passed in either way and then
      // dropped, so it may be NaN.
      const auto optional = [](bool present, double value) {
        return present ? Table::Cell{value} : Table::Cell{std::monostate{}};
      };
      // Follows the order of the fourteen names added to the header. Vr is left out only where
      // there is no cooling rate, so it can stand beside an empty HV; HRC needs a computed
      // hardness that also lies on the scale. The loop takes each cell by value because the
      // elements of an initializer list are const and could not be moved from.
      for (Table::Cell cell :
           {Table::Cell{o.last.ferrite_fraction}, Table::Cell{o.last.pearlite_fraction},
            Table::Cell{u.ferrite}, Table::Cell{u.pearlite},
            Table::Cell{o.last.austenite_carbon_wt}, flags_cell(product_flags_text(o.last.flags)),
            Table::Cell{critical.ae1_C}, optional(std::isfinite(critical.ae3_C), critical.ae3_C),
            Table::Cell{std::string(ae3_form_name(options.ae3))},
            optional(h.status != HardnessStatus::no_cooling_rate, h.vr_C_per_h),
            optional(computed, h.hv), optional(computed && !std::isnan(h.hrc), h.hrc),
            Table::Cell{std::string(hardness_status_name(h.status))},
            flags_cell(hardness_flags_text(h.flags))}) {
        row.push_back(std::move(cell));
      }
    }
    for (const CompositionLimit& limit : kCompositionLimits) {
      row.emplace_back(steel.composition.*limit.field);
    }
    row.emplace_back(steel.grain_size);
    row.emplace_back(std::string(options.search == Search::converged ? "converged" : "exact"));
    // Only one of max_step_K and substeps was in force, and the other is left empty. Both cells
    // are still added to keep the version in its column: four substeps give an empty cell and 4, a
    // largest step of 1 K gives 1 and an empty cell.
    if (options.substeps > 0) {
      row.emplace_back(std::monostate{});
      row.emplace_back(std::int64_t{options.substeps});
    } else {
      row.emplace_back(options.max_step);
      row.emplace_back(std::monostate{});
    }
    row.emplace_back(std::string("ferrokin ") + FERROKIN_VERSION_STRING);
    table.rows.push_back(std::move(row));
  }
  return table;
}

// The first line states the steel and the settings. Up to most_lines histories then get a line
// each; beyond that a single line covers them all, so a file with thousands of histories still
// gives two lines.
std::vector<std::string> history_summary_lines(const Steel& steel, const HistoryOptions& options,
                                               const std::vector<HistoryOutcome>& outcomes,
                                               std::size_t most_lines) {
  const std::string followed =
      options.phases == Phases::all
          ? "; every product, Ae3 " + std::string(ae3_form_name(options.ae3))
          : std::string();
  std::vector<std::string> lines{describe(steel) + "; " + stepping_text(options) + followed +
                                 "; ferrokin " + FERROKIN_VERSION_STRING};
  // The code below reads the first outcome and dereferences the result of a search, and both need
  // at least one outcome.
  if (outcomes.empty()) {
    return lines;
  }
  if (outcomes.size() <= most_lines) {
    for (const HistoryOutcome& o : outcomes) {
      lines.push_back(o.name + ": " + end_text(o.last, options.phases) + " at " +
                      shortest_text(o.last.time) + " s, " + shortest_text(o.last.temperature_C) +
                      " C; " +
                      (options.phases == Phases::all ? hardness_text(o.hardness) + "; " : "") +
                      "stepping uncertainty " + significant_text(uncertainty(o).largest(), 2) +
                      "; " + std::to_string(o.steps) + " steps");
    }
    return lines;
  }
  // Among equal uncertainties the first history is the one found, and its name goes into the line.
  const auto worst = std::max_element(outcomes.begin(), outcomes.end(),
                                      [](const HistoryOutcome& a, const HistoryOutcome& b) {
                                        return uncertainty(a).largest() < uncertainty(b).largest();
                                      });
  const auto below_ms = std::count_if(outcomes.begin(), outcomes.end(), [](const auto& o) {
    return o.last.status == HistoryStatus::martensite;
  });
  std::int64_t steps = 0;
  for (const HistoryOutcome& o : outcomes) {
    steps += o.steps;
  }
  // Both stay empty when only bainite is followed, so they can be joined into the line without a
  // further test.
  std::string products;
  std::string hardness;
  if (options.phases == Phases::all) {
    products = "ferrite " +
               span_text(outcomes, [](const auto& o) { return o.last.ferrite_fraction; }) +
               ", pearlite " +
               span_text(outcomes, [](const auto& o) { return o.last.pearlite_fraction; }) + ", ";
    const auto hard = std::count_if(outcomes.begin(), outcomes.end(), [](const auto& o) {
      return o.hardness.status == HardnessStatus::computed;
    });
    // Without this test the infinite starting values would be printed when no history has a
    // hardness.
    if (hard > 0) {
      double low = HUGE_VAL;
      double high = -HUGE_VAL;
      for (const HistoryOutcome& o : outcomes) {
        // Only computed hardnesses enter the range; the count printed after it tells how many of
        // the histories that covers.
        if (o.hardness.status == HardnessStatus::computed) {
          low = std::min(low, o.hardness.hv);
          high = std::max(high, o.hardness.hv);
        }
      }
      // The limits are compared after rounding, as in span_text(): 311.8 and 312.2 print as the
      // single value 312.
      hardness = "; hardness " + significant_text(low, 3) +
                 (significant_text(low, 3) == significant_text(high, 3)
                      ? std::string()
                      : " to " + significant_text(high, 3)) +
                 " HV (" + std::to_string(hard) + " of " + std::to_string(outcomes.size()) +
                 " with a hardness)";
    }
  }
  // The number of rows is read from the first history alone, so "rows each" supposes histories of
  // equal length. The steps are a sum over all of them.
  lines.push_back(
      std::to_string(outcomes.size()) + " histories, " + std::to_string(outcomes.front().rows) +
      " rows each, " + std::to_string(steps) + " steps; at their ends " + products + "bainite " +
      span_text(outcomes, [](const auto& o) { return o.last.bainite_fraction; }) + ", martensite " +
      span_text(outcomes, [](const auto& o) { return o.last.martensite; }) +
      ", retained austenite " +
      span_text(outcomes, [](const auto& o) { return o.last.retained_austenite; }) + "; " +
      std::to_string(below_ms) +
      " end below the Ms of their austenite; largest stepping "
      "uncertainty " +
      significant_text(uncertainty(*worst).largest(), 2) + " (" + worst->name + ")" + hardness);
  return lines;
}

}  // namespace ferrokin
