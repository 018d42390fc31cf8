// ferrokin._core: the public C++ calls for the Python package `ferrokin`.
// Loops over arrays and batches run here with the GIL released; the Python
// side turns what comes back into DataFrames.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <ferrokin/ferrokin.hpp>

#include "hardenability.hpp"
#include "starts.hpp"
#include "tables.hpp"

namespace ferrokin::python {
namespace {

using namespace pybind11::literals;

// A 1-D array of reals as the loops take it: contiguous float64, converted if
// need be.
using Reals = py::array_t<double, py::array::c_style | py::array::forcecast>;

// ---- Arguments

const double* reals_of(const Reals& array, const char* name) {
  if (array.ndim() != 1) {
    throw py::value_error(std::string(name) + " must be one-dimensional");
  }
  return array.data();
}

// Where a refused value lies, for arrays of more than one.
std::string at_index(py::ssize_t i, py::ssize_t n) {
  return n > 1 ? " (at index " + std::to_string(i) + ")" : std::string();
}

// Within the temperatures the diagrams and histories accept, C.
void check_celsius(const double* celsius, py::ssize_t n, const char* routine) {
  for (py::ssize_t i = 0; i < n; ++i) {
    if (!(celsius[i] >= kLowestCelsius && celsius[i] <= kHighestCelsius)) {
      throw Error(ErrorKind::out_of_range, routine,
                  "the temperature " + shortest_text(celsius[i]) + " C" + at_index(i, n) +
                      " lies outside " + shortest_text(kLowestCelsius) + " to " +
                      shortest_text(kHighestCelsius) + " C");
    }
  }
}

Steel make_steel(const std::vector<double>& contents, double grain_size) {
  if (contents.size() != kCompositionLimits.size()) {
    throw py::value_error("a steel takes " + std::to_string(kCompositionLimits.size()) +
                          " contents");
  }
  Steel steel;
  for (std::size_t i = 0; i < kCompositionLimits.size(); ++i) {
    steel.composition.*kCompositionLimits[i].field = contents[i];
  }
  steel.grain_size = grain_size;
  validate(steel);
  return steel;
}

std::vector<double> contents_of(const Steel& steel) {
  std::vector<double> contents;
  for (const CompositionLimit& limit : kCompositionLimits) {
    contents.push_back(steel.composition.*limit.field);
  }
  return contents;
}

// ---- Values at temperatures

// The number columns of thermo() after temperature_C, in ThermoResult's
// order, each with its status where it has one; a "status" column follows them.
struct ThermoField {
  const char* name;
  double ThermoResult::*value;
  ValueStatus ThermoResult::*status;
};

const std::vector<ThermoField>& thermo_fields() {
  static const std::vector<ThermoField> fields{
      {"xbar", &ThermoResult::xbar, nullptr},
      {"xto", &ThermoResult::xto, &ThermoResult::xto_status},
      {"xto400", &ThermoResult::xto400, &ThermoResult::xto400_status},
      {"dg_max_J_per_mol", &ThermoResult::dg_max, &ThermoResult::dg_max_status},
      {"omega_gamma_J_per_mol", &ThermoResult::omega_gamma, nullptr},
      {"omega_alpha_J_per_mol", &ThermoResult::omega_alpha, nullptr},
      {"dt_nm", &ThermoResult::dt_nm, nullptr},
      {"dt_mag", &ThermoResult::dt_mag, nullptr},
  };
  return fields;
}

py::list thermo(const Steel& steel, const Reals& celsius) {
  const double* in = reals_of(celsius, "temperature_C");
  const py::ssize_t n = celsius.size();
  const auto& fields = thermo_fields();
  std::vector<py::array_t<double>> columns;
  std::vector<double*> out;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    columns.emplace_back(n);
    out.push_back(columns.back().mutable_data());
  }
  std::vector<std::string> statuses(static_cast<std::size_t>(n));
  {
    py::gil_scoped_release release;
    check_celsius(in, n, "thermo");
    for (py::ssize_t i = 0; i < n; ++i) {
      const ThermoResult r = thermo_at(steel.composition, kCelsiusOffset + in[i]);
      for (std::size_t f = 0; f < fields.size(); ++f) {
        const ThermoField& field = fields[f];
        // A value that is no result is not-a-number; the status says why.
        out[f][i] = field.status == nullptr || is_result(r.*field.status)
                        ? r.*field.value
                        : std::numeric_limits<double>::quiet_NaN();
      }
      statuses[static_cast<std::size_t>(i)] = thermo_status_text(r);
    }
  }
  py::list result;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    result.append(py::make_tuple(fields[f].name, columns[f]));
  }
  result.append(py::make_tuple("status", py::cast(statuses)));
  return result;
}

// The time to the fraction theta of the attainable bainite at each
// temperature, as the TTT diagram computes its times; NaN where no bainite forms.
py::array_t<double> isothermal_times(const Steel& steel, const Reals& celsius, const Reals& theta) {
  const double* t_in = reals_of(celsius, "temperature_C");
  const double* theta_in = reals_of(theta, "theta");
  const py::ssize_t n = celsius.size();
  if (theta.size() != n) {
    throw py::value_error("temperature_C and theta differ in length");
  }
  py::array_t<double> times(n);
  double* out = times.mutable_data();
  {
    py::gil_scoped_release release;
    check_celsius(t_in, n, "isothermal_time");
    for (py::ssize_t i = 0; i < n; ++i) {
      if (!(theta_in[i] >= 0.0 && theta_in[i] < 1.0)) {
        throw Error(ErrorKind::out_of_range, "isothermal_time",
                    "the fraction theta " + shortest_text(theta_in[i]) + at_index(i, n) +
                        " lies outside 0 to 1 (0 included, 1 not)");
      }
    }
    for (py::ssize_t i = 0; i < n; ++i) {
      const double kelvin = kCelsiusOffset + t_in[i];
      const ThermoResult r = thermo_at(steel.composition, kelvin);
      // No bainite, or no result for the values the kinetics take: NaN.
      if (!bainite_forms(r) || !is_result(thermo_status(r))) {
        out[i] = std::numeric_limits<double>::quiet_NaN();
        continue;
      }
      const double vmax = bainite_limit(kelvin, r.xto, r.xbar);
      const IsothermalKinetics kinetics(kelvin, r.dg_max, vmax, steel.grain_size, kModelConstants,
                                        r.xbar);
      out[i] = kinetics.time(theta_in[i]);
    }
  }
  return times;
}

// ---- Diagrams

py::object optional_real(bool present, double value) {
  return present ? py::object(py::float_(value)) : py::object(py::none());
}

const std::vector<Field<TttRequest>>& ttt_fields() {
  static const std::vector<Field<TttRequest>> fields{
      field("from_C", &TttRequest::grid, &TemperatureGrid::from_C),
      field("to_C", &TttRequest::grid, &TemperatureGrid::to_C),
      field("step_C", &TttRequest::grid, &TemperatureGrid::step),
      field("fractions", &TttRequest::fractions),
      field("fraction_of", &TttRequest::fraction_of),
      field("phases", &TttRequest::phases),
      field("ae3", &TttRequest::ae3),
  };
  return fields;
}

const std::vector<Field<CctRequest>>& cct_fields() {
  static const std::vector<Field<CctRequest>> fields{
      field("start_C", &CctRequest::start_C),
      field("finish_C", &CctRequest::finish_C),
      field("cooling_times_s", &CctRequest::cooling_times),
      field("fractions", &CctRequest::fractions),
      field("fraction_of", &CctRequest::fraction_of),
      field("search", &CctRequest::search),
      field("max_step_K", &CctRequest::max_step),
      field("phases", &CctRequest::phases),
      field("ae3", &CctRequest::ae3),
  };
  return fields;
}

const std::vector<Field<HistoryOptions>>& history_fields() {
  static const std::vector<Field<HistoryOptions>> fields{
      field("search", &HistoryOptions::search),     field("max_step_K", &HistoryOptions::max_step),
      field("substeps", &HistoryOptions::substeps), field("phases", &HistoryOptions::phases),
      field("ae3", &HistoryOptions::ae3),
  };
  return fields;
}

// A cell of a table or a summary as Python holds it: None where empty.
py::object cell_object(const Table::Cell& cell) {
  if (const double* real = std::get_if<double>(&cell)) {
    return py::float_(*real);
  }
  if (const std::int64_t* whole = std::get_if<std::int64_t>(&cell)) {
    return py::int_(*whole);
  }
  if (const std::string* text = std::get_if<std::string>(&cell)) {
    return py::str(*text);
  }
  return py::none();
}

// The diagram's summary record, each quantity under its one name (the batch
// file's), and the names the attrs had before, kept until the next major
// version: (old, new).
void add_summary(const py::dict& attrs, const std::vector<SummaryItem>& record,
                 const std::vector<std::pair<std::string, std::string>>& renamed) {
  for (const SummaryItem& item : record) {
    attrs[py::str(item.name)] = cell_object(item.value);
  }
  for (const auto& [old_name, name] : renamed) {
    if (attrs.contains(name)) {
      attrs[py::str(old_name)] = attrs[py::str(name)];
    }
  }
}

// The diagram `compute` gives for the steel and the request the options set,
// computed with the GIL released, and the attrs every diagram has.
template <typename Request, typename Compute>
auto diagram_of(const Steel& steel, const py::kwargs& options,
                const std::vector<Field<Request>>& fields, const char* call, Compute compute) {
  Request request;
  request.steel = steel;
  apply_options(request, fields, options, call);
  decltype(compute(request)) diagram;
  {
    py::gil_scoped_release release;
    diagram = compute(request);
  }
  py::dict attrs;
  attrs["steel"] = describe(steel);
  attrs["request"] = options_of(diagram.request, fields);
  attrs["Ms_fit_K"] = py::make_tuple(kSteelMsWindow.low, kSteelMsWindow.high);
  // The range searched for Bs: bainite at its top already (above_range) puts
  // Bs there or higher.
  attrs["Bs_range_C"] = py::make_tuple(kBsSearchBottom, kBsSearchTop);
  attrs["fractions"] = diagram.request.fractions;
  attrs["fraction_of"] = Value<FractionOf>::to(diagram.request.fraction_of);
  return std::make_pair(std::move(diagram), attrs);
}

// (columns, attrs) of the TTT diagram.
py::tuple ttt_frame(const Steel& steel, const py::kwargs& options) {
  const auto [diagram, attrs] =
      diagram_of(steel, options, ttt_fields(), "ttt", [](const TttRequest& r) { return ttt(r); });
  // The grid used: the steel's bounds where the request left them unset.
  attrs["grid"] = py::dict("from_C"_a = *diagram.grid.from_C, "to_C"_a = *diagram.grid.to_C,
                           "step_C"_a = diagram.grid.step);
  const std::string first = shortest_text(diagram.request.fractions.front());
  add_summary(attrs, ttt_summary_record(diagram),
              {{"nose_t_s", "nose_t_" + first + "_s"},
               {"shortest_t_s", "shortest_t_" + first + "_s"},
               {"ferrite_nose_t_s", "ferrite_nose_t_" + first + "_s"},
               {"pearlite_nose_t_s", "pearlite_nose_t_" + first + "_s"},
               {"Ae3_form", "ae3_form"}});
  // Where the shortest time to the first fraction above Ms lies, nose or not.
  attrs["shortest_place"] = shortest_place(diagram);
  attrs["kinetics_in_range"] = kinetics_in_range(composition_terms(steel.composition).xbar);
  attrs["u_floor_C"] = kTemperatureFactorFloor;
  py::list time_columns;
  for (const double f : diagram.request.fractions) {
    time_columns.append(time_column(f));
  }
  attrs["time_columns"] = time_columns;
  if (diagram.critical_temperatures) {
    for (const char* name : {"ferrite", "pearlite"}) {
      py::list columns;
      for (const double f : diagram.request.fractions) {
        columns.append(reaction_time_column(name, f));
      }
      attrs[(std::string(name) + "_time_columns").c_str()] = columns;
    }
  }
  attrs["summary"] = ttt_summary(diagram);
  return py::make_tuple(table_columns(ttt_table(diagram)), attrs);
}

// (columns, attrs) of the CCT diagram.
py::tuple cct_frame(const Steel& steel, const py::kwargs& options) {
  const auto [diagram, attrs] =
      diagram_of(steel, options, cct_fields(), "cct", [](const CctRequest& r) { return cct(r); });
  add_summary(attrs, cct_summary_record(diagram),
              {{"critical", "critical_kind"},
               {"critical_cooling_time_s", "critical_time_s"},
               {"Ae3_form", "ae3_form"}});
  py::list reached_columns;
  for (const double f : diagram.request.fractions) {
    reached_columns.append(py::make_tuple(time_column(f), "T_" + shortest_text(f) + "_C"));
  }
  attrs["reached_columns"] = reached_columns;
  // Per row, how each fraction stands: reached, not_reached, unresolved.
  py::list reaching;
  bool in_range = true;
  for (const CctRun& run : diagram.runs) {
    py::list row;
    for (const Reaching r : run.reaching) {
      row.append(std::string(reaching_name(r)));
    }
    reaching.append(row);
    in_range = in_range && run.kinetics_in_range;
  }
  attrs["reaching"] = reaching;
  attrs["kinetics_in_range"] = in_range;
  if (diagram.critical_temperatures) {
    // The product criticals as the attrs held them before they took the
    // batch file's names (critical_<name>_kind, ...), kept until the next
    // major version. Per criterion (ferrite_1, martensite_50,
    // martensite_90): how the critical cooling was found, its time (s), rate
    // (K/s) and t8/5 (s).
    py::dict criticals;
    for (const ProductCritical& c : diagram.product_criticals) {
      py::dict one;
      one["kind"] = std::string(product_critical_kind_name(c.kind));
      one["cooling_time_s"] = c.cooling_time;
      one["cooling_rate_K_per_s"] = c.cooling_rate;
      one["t8_5_s"] = optional_real(c.t8_5.has_value(), c.t8_5.value_or(0.0));
      criticals[product_criterion_name(c.criterion)] = one;
    }
    attrs["product_criticals"] = criticals;
  }
  attrs["summary"] = cct_summary(diagram);
  return py::make_tuple(table_columns(cct_table(diagram)), attrs);
}

// The long table of one thermal history; a row the history refuses is an
// Error naming the row.
py::tuple history_frame(const Steel& steel, const Reals& times, const Reals& celsius,
                        const std::string& name, const py::kwargs& options) {
  const double* t_in = reals_of(times, "times_s");
  const double* c_in = reals_of(celsius, "temperatures_C");
  const py::ssize_t n = times.size();
  if (celsius.size() != n) {
    throw py::value_error("times_s and temperatures_C differ in length");
  }
  HistoryOptions history_options;
  apply_options(history_options, history_fields(), options, "path");
  Table table;
  table.columns = history_columns(history_options.phases);
  Hardness hardness;
  {
    py::gil_scoped_release release;
    ThermalHistory history(steel, history_options);
    table.rows.reserve(static_cast<std::size_t>(n));
    for (py::ssize_t i = 0; i < n; ++i) {
      HistoryRow row;
      try {
        row = history.add(t_in[i], c_in[i]);
      } catch (const Error& e) {
        throw Error(e.kind(), e.routine(), "row " + std::to_string(i) + ": " + e.what());
      }
      table.rows.push_back(history_cells(name, row, history_options.phases));
    }
    hardness = history.hardness();
  }
  // With every product, the hardness of the path's end.
  py::dict end;
  if (history_options.phases == Phases::all) {
    const bool computed = hardness.status == HardnessStatus::computed;
    end["HV"] = optional_real(computed, hardness.hv);
    end["HRC"] = optional_real(computed && !std::isnan(hardness.hrc), hardness.hrc);
    end["Vr_C_per_h"] =
        optional_real(hardness.status != HardnessStatus::no_cooling_rate, hardness.vr_C_per_h);
    end["hardness_status"] = std::string(hardness_status_name(hardness.status));
    end["hardness_flags"] = hardness_flags_text(hardness.flags);
  }
  return py::make_tuple(table_columns(table), end);
}

// ---- Batches

// The columns of `values` in a batch: the contents in the order of
// kCompositionLimits, the grain size, the measured Ms and Bs (NaN: none).
constexpr py::ssize_t kBatchValues = static_cast<py::ssize_t>(kCompositionLimits.size()) + 3;

// The steels of a batch without fault, and the fault of each row: the one it
// came with, else steel_fault's.
struct BatchRows {
  std::vector<BatchSteel> steels;
  std::vector<std::optional<std::string>> faults;
};

BatchRows batch_rows(const std::vector<std::string>& ids, const double* values,
                     std::vector<std::optional<std::string>> faults) {
  constexpr std::size_t k = kCompositionLimits.size();
  BatchRows rows;
  rows.steels.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (faults[i]) {
      continue;
    }
    const double* row = values + i * static_cast<std::size_t>(kBatchValues);
    BatchSteel steel;
    steel.id = ids[i];
    for (std::size_t e = 0; e < k; ++e) {
      steel.steel.composition.*kCompositionLimits[e].field = row[e];
    }
    steel.steel.grain_size = row[k];
    if (!std::isnan(row[k + 1])) {
      steel.measured_ms_C = row[k + 1];
    }
    if (!std::isnan(row[k + 2])) {
      steel.measured_bs_C = row[k + 2];
    }
    faults[i] = steel_fault(steel.steel);
    if (!faults[i]) {
      rows.steels.push_back(std::move(steel));
    }
  }
  rows.faults = std::move(faults);
  return rows;
}

std::size_t column_index(const Table& table, std::string_view name) {
  std::size_t c = 0;
  while (c < table.columns.size() && table.columns[c] != name) {
    ++c;
  }
  return c;
}

// The batch table of the rows without fault, with the refused rows put back in
// their places: their id, empty results and the fault in the column `status`,
// which is added after the others where the table has none ("ok" in the rows
// computed).
Table with_refused_rows(Table computed, const std::vector<std::string>& ids,
                        const std::vector<std::optional<std::string>>& faults) {
  Table table;
  table.columns = std::move(computed.columns);
  const std::size_t status = column_index(table, "status");
  const bool added = status == table.columns.size();
  if (added) {
    table.columns.emplace_back("status");
  }
  const std::size_t id = column_index(table, "id");
  table.rows.reserve(ids.size());
  auto next = computed.rows.begin();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (faults[i]) {
      std::vector<Table::Cell> row(table.columns.size());
      if (id < table.columns.size()) {
        row[id] = ids[i];
      }
      row[status] = *faults[i];
      table.rows.push_back(std::move(row));
      continue;
    }
    if (added) {
      next->emplace_back(std::string("ok"));
    }
    table.rows.push_back(std::move(*next++));
  }
  return table;
}

// (columns, rows refused) of the batch table of every row in input order.
py::tuple batch_frame(const std::vector<std::string>& ids,
                      const py::array_t<double, py::array::c_style | py::array::forcecast>& values,
                      const std::vector<std::optional<std::string>>& faults, bool measured,
                      std::int32_t threads, const std::string& phases, const py::object& ae3) {
  if (values.ndim() != 2 || values.shape(1) != kBatchValues ||
      static_cast<std::size_t>(values.shape(0)) != ids.size() || faults.size() != ids.size()) {
    throw py::value_error("batch: ids, values and faults do not fit together");
  }
  if (threads < 0 || threads > kMaxThreads) {
    throw py::value_error("threads: " + std::to_string(threads) +
                          " is not a whole number from 0 to " + std::to_string(kMaxThreads));
  }
  if (phases != "all" && phases != "bainite") {
    throw py::value_error("phases: '" + phases + "' is neither all nor bainite");
  }
  BatchOptions options;
  options.phases = phases == "all" ? Phases::all : Phases::bainite;
  options.ae3 = field_value<Ae3Form>("ae3", ae3);
  Table table;
  std::size_t refused = 0;
  {
    py::gil_scoped_release release;
    const BatchRows rows = batch_rows(ids, values.data(), faults);
    const std::vector<BatchResult> results = batch(rows.steels, threads, options);
    table =
        with_refused_rows(batch_table(rows.steels, results, measured, options), ids, rows.faults);
    refused = ids.size() - rows.steels.size();
  }
  return py::make_tuple(table_columns(table), refused);
}

// ---- Errors

// ferrokin.Error, a ValueError with the library's message and the error's
// kind and routine as attributes.
void register_error(py::module_& m) {
  // Kept for the life of the process: the translator may run until the end.
  static const py::handle error_type = py::exception<Error>(m, "Error", PyExc_ValueError).release();
  error_type.attr("__module__") = "ferrokin";
  error_type.attr("__doc__") =
      "The library refused a value: the message names it and its limits; `kind` "
      "(e.g. 'out_of_range') and `routine` (e.g. 'validate') say more.";
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) {
        std::rethrow_exception(raised);
      }
    } catch (const Error& e) {
      py::object instance = py::reinterpret_borrow<py::object>(error_type)(e.what());
      instance.attr("kind") = std::string(kind_name(e.kind()));
      instance.attr("routine") = e.routine();
      PyErr_SetObject(error_type.ptr(), instance.ptr());
    }
  });
}

}  // namespace
}  // namespace ferrokin::python

PYBIND11_MODULE(_core, m) {
  using namespace ferrokin;
  using namespace ferrokin::python;
  using namespace pybind11::literals;

  m.doc() = "The ferrokin library's public calls; use the package ferrokin instead.";
  register_error(m);

  m.attr("VERSION") = FERROKIN_VERSION_STRING;
  m.attr("CELSIUS_OFFSET") = kCelsiusOffset;
  m.attr("LOWEST_CELSIUS") = kLowestCelsius;
  m.attr("HIGHEST_CELSIUS") = kHighestCelsius;
  m.attr("GRAIN_SIZE_ABOVE") = kGrainSizeAbove;
  m.attr("MAX_THREADS") = kMaxThreads;
  py::list limits;
  for (const CompositionLimit& limit : kCompositionLimits) {
    limits.append(py::make_tuple(limit.symbol, limit.name, limit.lower, limit.upper));
  }
  m.attr("COMPOSITION_LIMITS") = limits;
  py::list thermo_columns;
  for (const auto& f : thermo_fields()) {
    thermo_columns.append(f.name);
  }
  thermo_columns.append("status");
  m.attr("THERMO_COLUMNS") = thermo_columns;
  // What the plots show and say, as the SVG plots have it: the words by name
  // (fields in braces for str.format) and the lines by meaning as (colour,
  // width, dash), the dash "" solid or "on off" lengths.
  py::dict plot_words_of;
  for (const PlotWord& word : plot_words()) {
    plot_words_of[py::str(std::string(word.name))] = std::string(word.text);
  }
  m.attr("PLOT_WORDS") = plot_words_of;
  py::dict plot_lines_of;
  for (const PlotLine& line : plot_lines()) {
    plot_lines_of[py::str(std::string(line.meaning))] =
        py::make_tuple(std::string(line.colour), line.width, std::string(line.dash));
  }
  m.attr("PLOT_LINES") = plot_lines_of;
  py::list palette;
  for (const std::string_view colour : plot_palette()) {
    palette.append(std::string(colour));
  }
  m.attr("PLOT_PALETTE") = palette;
  m.attr("TTT_OPTIONS") = options_of(TttRequest{}, ttt_fields());
  m.attr("CCT_OPTIONS") = options_of(CctRequest{}, cct_fields());
  m.attr("PATH_OPTIONS") = options_of(HistoryOptions{}, history_fields());

  py::class_<Steel>(m, "Steel", "A validated steel: contents in wt% and grain size in micrometres.")
      .def(py::init(&make_steel), "contents"_a, "grain_size"_a)
      .def_property_readonly("contents", &contents_of)
      .def_property_readonly("grain_size", [](const Steel& s) { return s.grain_size; })
      .def("describe", &describe);

  m.def("thermo", &thermo, "steel"_a, "temperature_C"_a);
  m.def(
      "ms",
      [](const Steel& steel) {
        const MsResult ms = steel_ms(steel.composition);
        if (!is_result(ms.status)) {
          throw Error(ErrorKind::no_result, "ms",
                      "Ms of the steel is no result (" + std::string(value_status_name(ms.status)) +
                          ": " + value_status_text(ms.status) + ")");
        }
        return ms.ms_C;
      },
      "steel"_a);
  m.def("value_status_text", [](const std::string& name) {
    for (const ValueStatus status : kValueStatuses) {
      if (value_status_name(status) == name) {
        return value_status_text(status);
      }
    }
    throw py::value_error("no value status '" + name + "'");
  });
  m.def("isothermal_time", &isothermal_times, "steel"_a, "temperature_C"_a, "theta"_a);
  m.def("ttt", &ttt_frame, "steel"_a);
  m.def("cct", &cct_frame, "steel"_a);
  m.def("path", &history_frame, "steel"_a, "times_s"_a, "temperatures_C"_a, "name"_a);
  m.def("batch", &batch_frame, "ids"_a, "values"_a, "faults"_a, "measured"_a, "threads"_a,
        "phases"_a = "all", "ae3"_a = "andrews_extended");
  // The numbers as the summaries and the SVG plots write them, for the plots' words.
  m.def("shortest_text", &shortest_text, "value"_a);
  m.def("significant_text", &significant_text, "value"_a, "digits"_a);
  m.def("fixed_text", &fixed_text, "value"_a, "decimals"_a);
  register_starts(m);
  register_hardenability(m);
}
