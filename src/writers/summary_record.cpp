/*
 * Flattens a TTT diagram, a CCT diagram or one batch result into an ordered list of named cells
 * with units. The small add_ helpers each append a fixed group of items, and the three public
 * functions choose the groups and their order. A value that does not exist keeps its name and gets
 * an empty cell, so zero is not mistaken for a missing result. The diagram records add their
 * product items only when critical temperatures are present; the batch record decides by its
 * options alone, so results written with the same options share the same columns.
 */
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/text.hpp>

#include <cmath>
#include <iterator>
#include <string_view>

namespace ferrokin {
namespace {

// The units of the summaries' quantities.
constexpr std::string_view kCelsius = "C";
constexpr std::string_view kSeconds = "s";
constexpr std::string_view kKelvinPerSecond = "K/s";
constexpr std::string_view kNoUnit = "";
constexpr std::string_view kVickers = "HV";
constexpr std::string_view kRockwell = "HRC";

using Record = std::vector<SummaryItem>;

// Both arguments are evaluated before the call, so callers guard their own dereferences and pass
// 0.0 as a filler, which is dropped when `present` is false.
Table::Cell optional_cell(bool present, double value) {
  return present ? Table::Cell(value) : Table::Cell();
}

Table::Cell text_cell(std::string_view text) {
  return Table::Cell(std::string(text));
}

// Ms_C where it is a result, and Ms_status beside it.
void add_ms(Record& record, double ms_celsius, ValueStatus status) {
  // The status is written even when the temperature is not, so an empty Ms_C comes with its
  // reason.
  record.push_back({"Ms_C", kCelsius, optional_cell(is_result(status), ms_celsius)});
  record.push_back({"Ms_status", kNoUnit, text_cell(value_status_name(status))});
}

// Bs_C only where refined, and Bs_status.
void add_bs(Record& record, const BainiteStart& bs) {
  // temperature_C has a meaning that depends on `kind`: the start itself when refined, the
  // temperature where the search stopped when no_result. At most one of Bs_C and Bs_no_result_at_C
  // is therefore filled.
  record.push_back(
      {"Bs_C", kCelsius, optional_cell(bs.kind == BainiteStart::Kind::refined, bs.temperature_C)});
  record.push_back({"Bs_status", kNoUnit, text_cell(bs_status_name(bs))});
}

// Where the search for Bs met no result: the temperature it stopped at (no
// bainite above it).
void add_bs_no_result(Record& record, const BainiteStart& bs) {
  record.push_back({"Bs_no_result_at_C", kCelsius,
                    optional_cell(bs.kind == BainiteStart::Kind::no_result, bs.temperature_C)});
}

// <prefix>_C and <prefix>_t_<f>_s of a nose, empty without one.
void add_nose(Record& record, std::string_view prefix, const std::optional<Nose>& nose,
              double fraction) {
  const std::string name(prefix);
  record.push_back(
      {name + "_C", kCelsius, optional_cell(nose.has_value(), nose ? nose->temperature_C : 0.0)});
  // The fraction is part of the name: one printed as 0.01 gives nose_t_0.01_s for the prefix
  // "nose". Different fractions thus give different columns.
  record.push_back({name + "_t_" + shortest_text(fraction) + "_s", kSeconds,
                    optional_cell(nose.has_value(), nose ? nose->time : 0.0)});
}

// Ae3_C, Ae1_C, and ae3_form where `form`.
void add_critical_temperatures(Record& record, const std::optional<CriticalTemperatures>& ct,
                               bool form) {
  record.push_back({"Ae3_C", kCelsius, optional_cell(ct.has_value(), ct ? ct->ae3_C : 0.0)});
  record.push_back({"Ae1_C", kCelsius, optional_cell(ct.has_value(), ct ? ct->ae1_C : 0.0)});
  // Without `form` the item is missing altogether; with it but without temperatures the item is
  // there and empty.
  if (form) {
    record.push_back(
        {"ae3_form", kNoUnit, ct ? text_cell(ae3_form_name(ct->form)) : Table::Cell()});
  }
}

// critical_<name>_kind, _time_s, _rate_K_per_s and _t8_5_s per criterion, in
// the order of kProductCriteria; empty where `criticals` holds none.
void add_product_criticals(Record& record, const std::vector<ProductCritical>& criticals) {
  for (std::size_t k = 0; k < std::size(kProductCriteria); ++k) {
    const std::string name = std::string("critical_") + product_criterion_name(kProductCriteria[k]);
    // Entries are matched to criteria by position, not by their own criterion field, so
    // `criticals` must follow the order of kProductCriteria. A shorter list leaves the remaining
    // criteria empty.
    const ProductCritical* c = k < criticals.size() ? &criticals[k] : nullptr;
    record.push_back({name + "_kind", kNoUnit,
                      c ? text_cell(product_critical_kind_name(c->kind)) : Table::Cell()});
    record.push_back(
        {name + "_time_s", kSeconds, optional_cell(c != nullptr, c ? c->cooling_time : 0.0)});
    record.push_back({name + "_rate_K_per_s", kKelvinPerSecond,
                      optional_cell(c != nullptr, c ? c->cooling_rate : 0.0)});
    // t8_5 is optional within the entry, so this cell can be empty while the other three of the
    // criterion are filled.
    record.push_back(
        {name + "_t8_5_s", kSeconds, optional_cell(c && c->t8_5, c && c->t8_5 ? *c->t8_5 : 0.0)});
  }
}

}  // namespace

std::vector<SummaryItem> ttt_summary_record(const TttDiagram& diagram) {
  // The noses are labelled with the first requested fraction, so the request must hold at least
  // one.
  const double first = diagram.request.fractions.front();
  Record record;
  add_ms(record, diagram.ms_C, diagram.ms_status);
  add_bs(record, diagram.bs);
  add_bs_no_result(record, diagram.bs);
  add_nose(record, "nose", diagram.nose, first);
  add_nose(record, "shortest", diagram.shortest, first);
  record.push_back({"times_outside_plot", kNoUnit, Table::Cell(diagram.times_outside_plot())});
  // The presence of critical temperatures decides whether the product items exist at all, unlike
  // the empty cells used for a missing nose.
  if (diagram.critical_temperatures) {
    add_critical_temperatures(record, diagram.critical_temperatures, true);
    add_nose(record, "ferrite_nose", diagram.ferrite_nose, first);
    add_nose(record, "pearlite_nose", diagram.pearlite_nose, first);
  }
  return record;
}

std::vector<SummaryItem> cct_summary_record(const CctDiagram& diagram) {
  Record record;
  add_ms(record, diagram.ms_C, diagram.ms_status);
  add_bs(record, diagram.bs);
  add_bs_no_result(record, diagram.bs);
  const CriticalCooling& critical = diagram.critical;
  // With kind none the time and the row stay empty, while critical_kind still names that outcome.
  const bool named = critical.kind != CriticalCooling::Kind::none;
  record.push_back({"critical_kind", kNoUnit, text_cell(critical_kind_name(critical.kind))});
  record.push_back({"critical_time_s", kSeconds, optional_cell(named, critical.cooling_time)});
  record.push_back({"critical_row", kNoUnit,
                    named ? Table::Cell(static_cast<std::int64_t>(critical.run)) : Table::Cell()});
  if (diagram.critical_temperatures) {
    add_critical_temperatures(record, diagram.critical_temperatures, true);
    add_product_criticals(record, diagram.product_criticals);
  }
  return record;
}

std::vector<SummaryItem> batch_summary_record(const BatchResult& result,
                                              const BatchOptions& options) {
  Record record;
  add_ms(record, result.ms_C, result.ms_status);
  add_bs(record, result.bs);
  add_nose(record, "nose", result.nose, kBatchNoseFraction);
  record.push_back({"nose_xto", kNoUnit, optional_cell(result.nose.has_value(), result.nose_xto)});
  record.push_back(
      {"nose_xto400", kNoUnit, optional_cell(result.nose.has_value(), result.nose_xto400)});
  record.push_back({"status", kNoUnit, text_cell(result.status)});
  // Decided by the option and not by result.products, so that a result without products still gets
  // every product column, with empty cells.
  if (options.phases != Phases::all) {
    return record;
  }
  const BatchProducts* p = result.products ? &*result.products : nullptr;
  // Without products the helpers receive nullopt and an empty vector, for which they write their
  // names with empty cells. The batch leaves out ae3_form.
  add_critical_temperatures(record, p ? std::optional(p->critical) : std::nullopt, false);
  add_product_criticals(record, p ? p->criticals : std::vector<ProductCritical>{});
  for (std::size_t k = 0; k < options.hardness_times.size(); ++k) {
    const std::string t = shortest_text(options.hardness_times[k]);
    // A time beyond the end of the result's hardness list counts as not computed.
    const Hardness* h = p && k < p->hardness.size() ? &p->hardness[k] : nullptr;
    const bool computed = h && h->status == HardnessStatus::computed;
    record.push_back({"HV_" + t + "_s", kVickers, optional_cell(computed, computed ? h->hv : 0.0)});
    // HRC needs a finite value as well: for a time printed as 10, a computed hardness with a
    // non-finite hrc fills HV_10_s and leaves HRC_10_s empty.
    record.push_back({"HRC_" + t + "_s", kRockwell,
                      optional_cell(computed && std::isfinite(h->hrc), computed ? h->hrc : 0.0)});
  }
  return record;
}

}  // namespace ferrokin
