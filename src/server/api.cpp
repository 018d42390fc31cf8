/*
 * Turns the parameters of a request into a request of the library, and the result into a JSON, CSV
 * or SVG reply. Apart from limits_reply, the endpoints run wholly inside answer(), which maps
 * exceptions to statuses. They read through one Query, call finish() to refuse what was not asked
 * for, and only then compute; the costlier ones are also weighed and take a share of the Capacity
 * first. A misspelt name therefore costs no calculation. An absent optional parameter mostly
 * leaves the library's own default in place.
 */
#include "server/api.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <new>
#include <optional>
#include <sstream>

#include <ferrokin/diagrams/batch.hpp>
#include <ferrokin/diagrams/budget.hpp>
#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/csv.hpp>
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/text.hpp>

#include "files/batch_file.hpp"
#include "server/capacity.hpp"
#include "server/json.hpp"
#include "shared/number_reading.hpp"
#include "shared/program_errors.hpp"

namespace ferrokin::server {
namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kCsv = "text/csv; charset=utf-8";
constexpr const char* kSvg = "image/svg+xml";

// Used as the parameter's name and as the key in replies, so a request and its answer spell it
// alike.
constexpr std::string_view kGrainSize = "grain_size";

// The routine named in the errors of a query.
constexpr std::string_view kRoutine = "query";

// Leaves the endpoint by an exception, which answer() makes a 400. The kind in the reply separates
// these refusals from those of refuse_range, which have the same status.
[[noreturn]] void refuse(const std::string& message) {
  throw Error(ErrorKind::invalid_argument, kRoutine, message);
}

// A value read but outside its limits.
[[noreturn]] void refuse_range(const std::string& message) {
  throw Error(ErrorKind::out_of_range, kRoutine, message);
}

// Text of the request as a message shows it: a control character (a NUL
// too, which would end the message) as \xNN.
std::string shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char byte : text) {
    // A plain char may be signed, and a byte such as 0xC3 would then be negative and pass for a
    // control character. As an unsigned value it stays above 0x20, so UTF-8 text is shown
    // unchanged.
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      // The high four bits, then the low four: a line feed, 0x0A, becomes \x0A.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += byte;
    }
  }
  return out;
}

std::string quoted(std::string_view text) {
  return "'" + shown(text) + "'";
}

// The parameters of one request, each read at most once; what no endpoint
// reads is refused by finish().
class Query {
 public:
  explicit Query(const Parameters& parameters) : parameters_(parameters) {
    // Compares each name with those before it. With repeats refused here, before a value is read,
    // take() may stop at its first match.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      for (std::size_t k = 0; k < i; ++k) {
        if (parameters[k].first == parameters[i].first) {
          refuse(shown(parameters[i].first) + ": given more than once");
        }
      }
    }
  }

  // The text of the parameter `name`, if given.
  std::optional<std::string_view> take(std::string_view name) {
    // Recorded even when the parameter is absent, because finish() judges by this list and shows
    // it in its message. An optional parameter therefore has to be asked for on every path that
    // allows it, not just where its value is used.
    names_.emplace_back(name);
    for (const auto& [given, text] : parameters_) {
      if (given == name) {
        return text;
      }
    }
    return std::nullopt;
  }

  // Refuses a parameter that no take() asked for, naming those that were.
  void finish() const {
    // Has to follow the last take(): a parameter read afterwards would be refused as unknown.
    // Calling it on a query that took nothing refuses whatever was sent.
    for (const auto& parameter : parameters_) {
      if (std::find(names_.begin(), names_.end(), parameter.first) == names_.end()) {
        std::string known;
        for (const std::string& name : names_) {
          known += (known.empty() ? "" : ", ") + name;
        }
        refuse("unknown parameter " + quoted(parameter.first) + " (this request takes " +
               (known.empty() ? "none" : known) + ")");
      }
    }
  }

 private:
  // Held by reference, so the parameters have to outlive the query; take() hands out views of
  // their text as well.
  const Parameters& parameters_;
  std::vector<std::string> names_;
};

// The helpers below read their numbers through this function, so their range checks do not meet a
// NaN or an infinity.
double number(std::string_view name, std::string_view text) {
  const std::optional<double> value = parse_finite(text);
  if (!value) {
    refuse(std::string(name) + ": " + quoted(text) + " is not a finite number");
  }
  return *value;
}

// Sets `target` to the parameter's number where it is given.
void read_number(Query& query, std::string_view name, double& target) {
  if (const auto text = query.take(name)) {
    target = number(name, *text);
  }
}

// An absent parameter leaves the optional as it was, which keeps "not given" apart from a given 0.
void read_number(Query& query, std::string_view name, std::optional<double>& target) {
  if (const auto text = query.take(name)) {
    target = number(name, *text);
  }
}

// One of `choices` by its name; sets `target` where it is given.
template <typename Value, std::size_t N>
void read_choice(Query& query, std::string_view name,
                 const std::array<std::pair<std::string_view, Value>, N>& choices, Value& target) {
  const auto text = query.take(name);
  if (!text) {
    return;
  }
  // Gathered during the search so that a refusal can list the choices: phases=x ends in "is not
  // all or bainite".
  std::string names;
  for (const auto& [choice, value] : choices) {
    if (choice == *text) {
      target = value;
      return;
    }
    names += (names.empty() ? "" : " or ") + std::string(choice);
  }
  refuse(std::string(name) + ": " + quoted(*text) + " is not " + names);
}

// The array size has to equal the number of entries. A larger one would add an entry with an empty
// name, which an empty parameter would then match.
constexpr std::array<std::pair<std::string_view, FractionOf>, 2> kFractionOf{{
    {"attainable", FractionOf::attainable},
    {"specimen", FractionOf::specimen},
}};
constexpr std::array<std::pair<std::string_view, Search>, 2> kSearch{{
    {"converged", Search::converged},
    {"exact", Search::exact},
}};
constexpr std::array<std::pair<std::string_view, Phases>, 2> kPhases{{
    {"all", Phases::all},
    {"bainite", Phases::bainite},
}};
constexpr std::array<std::pair<std::string_view, Ae3Form>, 3> kAe3Forms{{
    {"andrews_extended", Ae3Form::andrews_extended},
    {"andrews_short", Ae3Form::andrews_short},
    {"paraequilibrium", Ae3Form::paraequilibrium},
}};

// A diagram's summary record, each quantity under its one name; without the
// products Ae3_C and Ae1_C are null.
void write_summary(JsonWriter& json, const std::vector<SummaryItem>& record) {
  // Ae3_C stands for both temperatures: a record that has it is taken to carry Ae1_C too, and
  // without it the two keys are written as null, so a reader finds them in either case.
  bool products = false;
  for (const SummaryItem& item : record) {
    json.key(item.name).cell(item.value);
    products = products || item.name == "Ae3_C";
  }
  if (!products) {
    json.key("Ae3_C").null().key("Ae1_C").null();
  }
}

// The value of the record's quantity `name`; empty where it has none.
Table::Cell record_value(const std::vector<SummaryItem>& record, std::string_view name) {
  for (const SummaryItem& item : record) {
    if (item.name == name) {
      return item.value;
    }
  }
  // An absent quantity is no error here; the caller writes the empty cell under its key.
  return {};
}

// The range searched for Bs, C: bainite at its top already (above_range)
// puts Bs there or higher.
void write_bs_range(JsonWriter& json) {
  json.key("Bs_range_C").begin_array().number(kBsSearchBottom).number(kBsSearchTop).end_array();
}

// A list as "0.01,0.5,0.99"; sets `target` where it is given.
void read_list(Query& query, std::string_view name, std::vector<double>& target) {
  const auto text = query.take(name);
  if (!text) {
    return;
  }
  // Filled aside and moved into the target at the end, so the given entries replace the default
  // list and are not appended to it.
  std::vector<double> values;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = text->find(',', begin);
    // At the last entry comma is npos and the count is huge, which substr cuts at the end of the
    // text. In "0.01,0.5,0.99" the commas at 4 and 8 give the entries 0.01, 0.5 and 0.99.
    const std::string_view item = text->substr(begin, comma - begin);
    // Catches "0.5,,0.9", a comma at the end and an empty parameter alike. A list that was given
    // thus has at least one value, and callers may take an empty result for "not given".
    if (item.find_first_not_of(" \t") == std::string_view::npos) {
      refuse(std::string(name) + ": an empty entry in " + quoted(*text));
    }
    values.push_back(number(name, item));
    if (comma == std::string_view::npos) {
      break;
    }
    begin = comma + 1;
  }
  target = std::move(values);
}

// Tells whether a name was sent, for targets whose contents cannot show it because they start with
// defaults. It does not record the name, so finish() still needs a take() for it.
bool query_has(const Parameters& parameters, std::string_view name) {
  return std::any_of(parameters.begin(), parameters.end(),
                     [&](const auto& parameter) { return parameter.first == name; });
}

std::string needed(std::string_view name, std::string_view what) {
  return std::string(name) + ": a value is needed (" + std::string(what) + ")";
}

std::string range_text(const CompositionLimit& limit) {
  return "wt%, " + shortest_text(limit.lower) + " to " + shortest_text(limit.upper);
}

AlloyComposition read_composition(Query& query) {
  AlloyComposition composition;
  // Reads each content by the symbol in the library's table, through the table's pointer to the
  // member. Carbon is the one content that must be given; the others keep the default of
  // AlloyComposition. The limits are not applied here, so a caller has to check them before it
  // relies on the contents.
  for (const CompositionLimit& limit : kCompositionLimits) {
    const auto text = query.take(limit.symbol);
    if (text) {
      composition.*limit.field = number(limit.symbol, *text);
    } else if (limit.field == &AlloyComposition::carbon) {
      refuse(needed(limit.symbol, range_text(limit)));
    }
  }
  return composition;
}

Steel read_steel(Query& query) {
  Steel steel;
  steel.composition = read_composition(query);
  // The grain size has no default. Its lower bound is named in the message but not tested here;
  // that is left to the check of the whole steel.
  const auto grain_size = query.take(kGrainSize);
  if (!grain_size) {
    refuse(needed(kGrainSize, "um, above " + shortest_text(kGrainSizeAbove)));
  }
  steel.grain_size = number(kGrainSize, *grain_size);
  return steel;
}

enum class Format { json, csv, svg };

struct Output {
  Format format = Format::json;
  bool svg = false;  // with json: the picture too
};

// The names that read_output compares with and lists. Leaving json to the end gives the function a
// return value on every path.
constexpr std::string_view format_name(Format format) {
  switch (format) {
    case Format::csv:
      return "csv";
    case Format::svg:
      return "svg";
    case Format::json:
      break;
  }
  return "json";
}

// formats holds what the endpoint can write. An absent format means JSON, so that should be among
// them.
Output read_output(Query& query, std::initializer_list<Format> formats) {
  Output output;
  std::string names;
  for (const Format format : formats) {
    names += (names.empty() ? "" : ", ") + std::string(format_name(format));
  }
  if (const auto text = query.take("format")) {
    const auto known = std::find_if(formats.begin(), formats.end(),
                                    [&](Format format) { return format_name(format) == *text; });
    if (known == formats.end()) {
      refuse("format: " + quoted(*text) + " is not one of " + names);
    }
    output.format = *known;
  }
  // Returns before svg is taken, so an endpoint without pictures has finish() refuse svg as an
  // unknown parameter.
  if (std::find(formats.begin(), formats.end(), Format::svg) == formats.end()) {
    return output;
  }
  if (const auto text = query.take("svg")) {
    if (*text != "0" && *text != "1") {
      refuse("svg: " + quoted(*text) + " is neither 0 nor 1");
    }
    // svg=0 goes with any format, while svg=1 needs JSON: a CSV reply has no place for the
    // picture, and format=svg is the picture already.
    if (output.format != Format::json && *text == "1") {
      refuse("svg: 1 goes with format=json only");
    }
    output.svg = *text == "1";
  }
  return output;
}

// Takes the text as it stands, so the outermost object has to be closed before this call.
Reply json_reply(const JsonWriter& json) {
  return {200, kJson, json.text()};
}

// The contents as members of the object being written.
void write_contents(JsonWriter& json, const AlloyComposition& composition) {
  for (const CompositionLimit& limit : kCompositionLimits) {
    json.member(limit.symbol, composition.*limit.field);
  }
}

// Writes a whole object as a value, so the caller has to write its key first.
void write_steel(JsonWriter& json, const Steel& steel) {
  json.begin_object();
  write_contents(json, steel.composition);
  json.member(kGrainSize, steel.grain_size).end_object();
}

// Takes any range of numbers, since the library's defaults and a request's lists need not share a
// container type.
void write_numbers(JsonWriter& json, std::string_view name, const auto& values) {
  json.key(name).begin_array();
  for (const double value : values) {
    json.number(value);
  }
  json.end_array();
}

// {"error": message, "kind", "routine"} with `status`.
Reply refusal_reply(std::int32_t status, ErrorKind kind, std::string_view routine,
                    std::string_view message) {
  // Returned directly where the status is not 400, as for the budget's 422, because an Error
  // thrown inside answer() would become a 400.
  JsonWriter json;
  json.begin_object()
      .member("error", message)
      .member("kind", error_kind_name(kind))
      .member("routine", routine)
      .end_object();
  return {status, kJson, json.text()};
}

// Runs an endpoint: a request the library or the query refuses is 400 with
// the message; a heavy request that finds no place 503; anything else that
// goes wrong is the server's fault, 500.
Reply answer(const std::function<Reply()>& endpoint) {
  try {
    return endpoint();
  } catch (const Error& error) {
    // An Error counts as the request's fault wherever it arises, in the reading or in the
    // calculation, and passes on its kind and routine.
    return refusal_reply(400, error.kind(), error.routine(), error.what());
  } catch (const Busy& busy) {
    Reply reply = error_reply(503,
                              "the server is computing as many large requests as it takes "
                              "at once; ask again in " +
                                  std::to_string(busy.retry_after) + " s");
    // The wait is given twice, in the message for a person and in this field for the code that
    // sends the reply.
    reply.retry_after = busy.retry_after;
    // The catch of std::bad_alloc below has to stay ahead of the one of std::exception, its base
    // class, or running out of memory would be answered with 500.
    return reply;
  } catch (const std::bad_alloc&) {
    return error_reply(503, "out of memory");
  } catch (const std::exception& error) {
    return error_reply(500, std::string("internal error: ") + error.what());
  }
}

// A diagram in the format asked for: its table as CSV, its picture, or JSON
// with the steel, what `summary` writes, the table and the picture if asked.
template <typename Diagram>
Reply diagram_reply(const Diagram& diagram, const Output& output, Table (*table)(const Diagram&),
                    std::string (*svg)(const Diagram&), std::string (*line)(const Diagram&),
                    const std::function<void(JsonWriter&)>& summary) {
  // CSV and SVG return early, so neither pays for the parts that belong to JSON alone. The same
  // table function serves the CSV and the JSON, which keeps their rows alike.
  if (output.format == Format::csv) {
    std::ostringstream csv;
    write_csv(csv, table(diagram));
    return {200, kCsv, csv.str()};
  }
  if (output.format == Format::svg) {
    return {200, kSvg, svg(diagram)};
  }
  JsonWriter json;
  json.begin_object().key("steel");
  write_steel(json, diagram.request.steel);
  // The callback adds members to the open object. It has to close whatever it opens, or the
  // members below would land inside its last object.
  summary(json);
  json.member("summary", line(diagram)).key("table");
  write_table(json, table(diagram));
  if (output.svg) {
    json.member("svg", svg(diagram));
  }
  json.end_object();
  return json_reply(json);
}

// The steel's Ms: Ms_C, null where it is no result, and Ms_status beside it.
void write_ms(JsonWriter& json, double ms, ValueStatus status) {
  json.key("Ms_C");
  // ms is written only when the status says it is a result; otherwise its number would mislead a
  // reader who overlooks Ms_status.
  if (is_result(status)) {
    json.number(ms);
  } else {
    json.null();
  }
  json.member("Ms_status", value_status_name(status));
}

// ---- End-quench curves and bands.

constexpr double kMillimetresPerMetre = 1000.0;
constexpr std::int32_t kMostSeed = 2147483647;  // as `ferrokin jominy --seed`

// A whole number from `lowest` to `highest`; sets `target` where it is given.
template <typename Whole>
void read_whole(Query& query, std::string_view name, std::int64_t lowest, std::int64_t highest,
                Whole& target) {
  const auto text = query.take(name);
  if (!text) {
    return;
  }
  const double value = number(name, *text);
  // The double is tested for being whole and in range before the cast, since converting an
  // out-of-range double to an integer type is undefined. 12.5 fails the floor test, and a negative
  // seed fails the lower bound of 0.
  if (!(value == std::floor(value) && value >= static_cast<double>(lowest) &&
        value <= static_cast<double>(highest))) {
    refuse(std::string(name) + ": " + quoted(*text) + " is not a whole number from " +
           std::to_string(lowest) + " to " + std::to_string(highest));
  }
  target = static_cast<Whole>(value);
}

// austenitise_C and distances_mm, as `ferrokin jominy` reads them.
void read_end_quench(Query& query, EndQuench& test, std::vector<double>& distances_m) {
  if (const auto text = query.take("austenitise_C")) {
    // Checked here and not left to the library, so the message names the parameter as the request
    // spells it.
    const double value = number("austenitise_C", *text);
    if (!(value >= kLowestAustenitiseCelsius && value <= kHighestAustenitiseCelsius)) {
      refuse_range("austenitise_C: " + shortest_text(value) + " C lies outside " +
                   shortest_text(kLowestAustenitiseCelsius) + " to " +
                   shortest_text(kHighestAustenitiseCelsius) + " C");
    }
    test.austenitise_C = value;
  }
  std::vector<double> mm;
  read_list(query, "distances_mm", mm);
  // No list was given, so the request keeps the distances it came with.
  if (mm.empty()) {
    return;
  }
  // The request speaks in mm and the library in m. The length is converted once, so the limits are
  // compared and shown in the unit that was typed.
  const double length_mm = test.length_m * kMillimetresPerMetre;
  distances_m.clear();
  for (const double d : mm) {
    // Both ends are excluded: 0 and the full length of the bar are refused. An accepted 1.5 mm is
    // stored as 0.0015 m.
    if (!(d > 0.0 && d < length_mm)) {
      refuse_range("distances_mm: " + shortest_text(d) + " mm lies outside the bar, 0 to " +
                   shortest_text(length_mm) + " mm");
    }
    distances_m.push_back(d / kMillimetresPerMetre);
  }
}

// A content of a range: X for both ends, or X_min and X_max.
void read_content_range(Query& query, const CompositionLimit& limit, CompositionRange& range) {
  const std::string symbol = limit.symbol;
  // All three names are taken before any branch, so that finish() knows them whichever form the
  // request uses.
  const auto both = query.take(symbol);
  const auto lowest = query.take(symbol + "_min");
  const auto highest = query.take(symbol + "_max");
  // Reads one end and holds it to the content's limits, under the name the request gave it, so a
  // refusal points at X, X_min or X_max.
  const auto end = [&](const std::string& name, std::string_view text) {
    const double value = number(name, text);
    if (!within(limit, value)) {
      refuse_range(name + " " + limit_fault(limit, value));
    }
    return value;
  };
  // An element that is not mentioned stays at 0 at both ends, and these zeros replace whatever the
  // range held before.
  double lean = 0.0;
  double rich = 0.0;
  if (both) {
    if (lowest || highest) {
      refuse(symbol + ": give either " + symbol + " or " + symbol + "_min and " + symbol +
             "_max, not both");
    }
    lean = rich = end(symbol, *both);
  } else if (lowest || highest) {
    // One end alone is refused and not completed by a guess. Given X_min, the message asks for
    // X_max, and the other way round.
    if (!lowest || !highest) {
      const std::string missing = symbol + (lowest ? "_max" : "_min");
      refuse(needed(missing,
                    "with " + symbol + (lowest ? "_min" : "_max") + ", " + range_text(limit)));
    }
    lean = end(symbol + "_min", *lowest);
    rich = end(symbol + "_max", *highest);
    // Equal ends are accepted and mean the same as giving X alone.
    if (!(lean <= rich)) {
      refuse_range(symbol + "_min " + shortest_text(lean) + " wt% lies above " + symbol + "_max " +
                   shortest_text(rich) + " wt%");
    }
  } else if (limit.field == &AlloyComposition::carbon) {
    refuse(needed(symbol + "_min and " + symbol + "_max", range_text(limit)));
  }
  // The range is kept as two compositions, so each element writes its low end into lean and its
  // high end into rich.
  range.lean.*limit.field = lean;
  range.rich.*limit.field = rich;
}

// The end-quench answer in the format asked for: its table as CSV, its
// picture, or JSON with what `head` writes, the summary, the table and the
// picture if asked.
Reply end_quench_answer(const Output& output, const Table& table,
                        const std::function<std::string()>& svg, const std::string& summary,
                        const std::function<void(JsonWriter&)>& head) {
  // The table arrives ready because CSV and JSON both need it, while the picture is a function, so
  // it is drawn only when it is asked for.
  if (output.format == Format::csv) {
    std::ostringstream csv;
    write_csv(csv, table);
    return {200, kCsv, csv.str()};
  }
  if (output.format == Format::svg) {
    return {200, kSvg, svg()};
  }
  JsonWriter json;
  json.begin_object();
  head(json);
  json.member("summary", summary).key("table");
  write_table(json, table);
  if (output.svg) {
    json.member("svg", svg());
  }
  json.end_object();
  return json_reply(json);
}

// Refused past the budget (422), or computed in a share of the machine.
std::optional<Reply> over_budget(const EndQuenchWork& work) {
  // A fault comes back as a finished reply for the endpoint to return; an empty optional means the
  // work may go on.
  if (const auto fault = budget_fault(work)) {
    return refusal_reply(422, ErrorKind::out_of_range, "budget", *fault);
  }
  return std::nullopt;
}

// The default phases and Ae3 of a request, as members of the object being
// written.
void write_products_defaults(JsonWriter& json, Phases phases, Ae3Form ae3) {
  json.member("phases", phases_name(phases)).member("ae3", ae3_form_name(ae3));
}

// hardness_times as `ferrokin batch --hardness-times` takes them: 1 to
// kMaxCoolingTimes coolings, each above 0 s; refused before the body is read.
void read_hardness_times(Query& query, std::vector<double>& target) {
  read_list(query, "hardness_times", target);
  // Runs on the default list too when nothing was given. The lower count needs no test for a given
  // list, since read_list refuses an empty one.
  if (target.size() > kMaxCoolingTimes) {
    refuse("hardness_times: 1 to " + std::to_string(kMaxCoolingTimes) +
           " cooling times are needed");
  }
  for (const double t : target) {
    if (!(t > 0.0)) {
      refuse_range("hardness_times: " + shortest_text(t) + " s is not above 0");
    }
  }
}

// A band, and a curve that reads more distances than the standard's several
// times over, are heavy: a tenth of a second or more on one core.
constexpr double kHeavyEndQuenchSeconds = 0.1;

}  // namespace

// The short form, with the message alone; refusal_reply adds the kind and the routine that an
// Error carries.
Reply error_reply(std::int32_t status, std::string_view message) {
  JsonWriter json;
  json.begin_object().member("error", message).end_object();
  return {status, kJson, json.text()};
}

Reply limits_reply(const Parameters& parameters) {
  const Reply refused = answer([&] {
    // This query takes nothing, so any parameter is refused and the message says that the request
    // takes none.
    Query(parameters).finish();
    return Reply{};
  });
  // The empty Reply above stands for "nothing refused", which relies on a default status of 200.
  if (refused.status != 200) {
    return refused;
  }
  JsonWriter json;
  json.begin_object().key("composition").begin_array();
  for (const CompositionLimit& limit : kCompositionLimits) {
    json.begin_object()
        .member("symbol", limit.symbol)
        .member("name", limit.name)
        .member("lower", limit.lower)
        .member("upper", limit.upper)
        .member("unit", "wt%")
        .key("needed")
        .boolean(limit.field == &AlloyComposition::carbon)
        .end_object();
  }
  json.end_array();
  json.key(kGrainSize).begin_object().member("above", kGrainSizeAbove).member("unit", "um");
  json.end_object();
  json.key("temperature_C")
      .begin_object()
      .member("lowest", kLowestCelsius)
      .member("highest", kHighestCelsius)
      .end_object();
  // The grid's bounds are the steel's unless given: Ms rounded down to the
  // step, and kTttAboveBs above Bs rounded up.
  // Each temperature names its unit (from_C, ...); the names the query
  // parameters have (from, ...) are written too, for the scripts that read
  // them, until the next major version.
  json.key("ttt").begin_object().key("from_C").null().key("to_C").null();
  json.member("to_above_Bs_K", kTttAboveBs).member("step_C", kTttStep);
  json.key("from").null().key("to").null().member("step", kTttStep);
  write_numbers(json, "fractions", kTttFractions);
  json.key("max_temperatures").integer(kMaxGridTemperatures);
  json.key("max_fractions").integer(static_cast<std::int64_t>(kMaxFractions));
  // The defaults are read from freshly made requests and not repeated as literals, so this reply
  // follows the library when a default changes. The CCT, batch and jominy parts do the same.
  write_products_defaults(json, TttRequest{}.phases, TttRequest{}.ae3);
  json.end_object();
  json.key("cct").begin_object().member("start_C", kCctStart).member("finish_C", kCctFinish);
  json.member("start", kCctStart).member("finish", kCctFinish);
  write_numbers(json, "times", kCctCoolingTimes);
  write_numbers(json, "fractions", kCctFractions);
  json.member("max_step_K", kCctMaxStep).member("search", "converged");
  json.key("max_times").integer(static_cast<std::int64_t>(kMaxCoolingTimes));
  json.key("max_fractions").integer(static_cast<std::int64_t>(kMaxFractions));
  write_products_defaults(json, CctRequest{}.phases, CctRequest{}.ae3);
  json.end_object();
  const BatchOptions batch_options;
  json.key("batch").begin_object();
  write_products_defaults(json, batch_options.phases, batch_options.ae3);
  write_numbers(json, "hardness_times", batch_options.hardness_times);
  json.key("max_hardness_times").integer(static_cast<std::int64_t>(kMaxCoolingTimes));
  json.end_object();
  json.key("jominy")
      .begin_object()
      .member("austenitise_C", EndQuench{}.austenitise_C)
      .member("lowest_austenitise_C", kLowestAustenitiseCelsius)
      .member("highest_austenitise_C", kHighestAustenitiseCelsius);
  json.key("distances_mm").begin_array();
  for (const double d : end_quench_distances_m()) {
    // Back to mm, the unit in which distances_mm is given.
    json.number(d * kMillimetresPerMetre);
  }
  json.end_array();
  json.key("max_distances").integer(static_cast<std::int64_t>(kMaxServedDistances));
  json.key("samples").integer(EndQuenchBandRequest{}.samples);
  json.key("max_samples").integer(kMaxServedBandSamples).end_object();
  json.key("request")
      .begin_object()
      .key("max_query_bytes")
      .integer(static_cast<std::int64_t>(kMaxQueryBytes))
      .key("max_body_bytes")
      .integer(static_cast<std::int64_t>(kMaxBodyBytes))
      .end_object();
  json.end_object();
  return json_reply(json);
}

// Takes no Capacity: unlike the coolings, a TTT request is neither weighed against a budget nor
// made to wait for a place.
Reply ttt_reply(const Parameters& parameters) {
  return answer([&] {
    Query query(parameters);
    TttRequest request;
    request.steel = read_steel(query);
    read_number(query, "from", request.grid.from_C);
    read_number(query, "to", request.grid.to_C);
    read_number(query, "step", request.grid.step);
    read_list(query, "fractions", request.fractions);
    read_choice(query, "fraction_of", kFractionOf, request.fraction_of);
    read_choice(query, "phases", kPhases, request.phases);
    read_choice(query, "ae3", kAe3Forms, request.ae3);
    const Output output = read_output(query, {Format::json, Format::csv, Format::svg});
    query.finish();
    const TttDiagram diagram = ttt(request);
    // The type is named because a lambda does not let Diagram be deduced from a function-pointer
    // parameter; once it is fixed, the lambda converts.
    return diagram_reply<TttDiagram>(
        diagram, output, ttt_table, [](const TttDiagram& d) { return ttt_svg(d); }, ttt_summary,
        [&](JsonWriter& json) {
          const std::vector<SummaryItem> record = ttt_summary_record(diagram);
          write_summary(json, record);
          write_bs_range(json);
          // The name of the nose's time before it took the batch file's, kept
          // for the scripts that read it until the next major version.
          const std::string nose_time =
              "nose_t_" + shortest_text(diagram.request.fractions.front()) + "_s";
          // The key looked up carries the first fraction: with 0.01 first it is nose_t_0.01_s. If
          // the record lacks it, an empty cell is written.
          json.key("nose_time_s").cell(record_value(record, nose_time));
        });
  });
}

Reply cct_reply(const Parameters& parameters, Capacity& capacity) {
  return answer([&] {
    Query query(parameters);
    CctRequest request;
    request.steel = read_steel(query);
    read_number(query, "start", request.start_C);
    read_number(query, "finish", request.finish_C);
    read_list(query, "times", request.cooling_times);
    // Or the coolings by their mean rates, K/s, as a metallurgist may know them.
    std::vector<double> rates;
    read_list(query, "rates", rates);
    if (!rates.empty()) {
      // Looks at the request itself, because cooling_times holds default values and cannot show
      // whether times was sent.
      if (query_has(parameters, "times")) {
        refuse("rates: give either times or rates, not both");
      }
      // Removes the defaults before the converted rates go in. start and finish have to be read by
      // now, as each time depends on both of them.
      request.cooling_times.clear();
      for (const double rate : rates) {
        request.cooling_times.push_back(
            cooling_time_at_rate(request.start_C, request.finish_C, rate));
      }
    }
    read_list(query, "fractions", request.fractions);
    read_choice(query, "fraction_of", kFractionOf, request.fraction_of);
    read_choice(query, "search", kSearch, request.search);
    read_number(query, "max_step_K", request.max_step);
    read_choice(query, "phases", kPhases, request.phases);
    read_choice(query, "ae3", kAe3Forms, request.ae3);
    const Output output = read_output(query, {Format::json, Format::csv, Format::svg});
    query.finish();
    // Weighed before any of it is computed, once the library accepts it.
    validate(request);
    const CctWork work = cct_work(request);
    // Returned and not thrown: the request is valid but too large, and an Error would reach the
    // client as 400 instead of 422.
    if (const auto fault = budget_fault(work)) {
      return refusal_reply(422, ErrorKind::out_of_range, "budget", *fault);
    }
    // Light requests pass false, so that small diagrams are not counted as heavy ones. The share
    // is a local that lives until the reply is built.
    const Capacity::Share share = capacity.take(work.weight() > kHeavyCoolingSteps);
    const CctDiagram diagram = cct(request, share.cct_threads(work.cooling_steps));
    return diagram_reply<CctDiagram>(
        diagram, output, cct_table, [](const CctDiagram& d) { return cct_svg(d); }, cct_summary,
        [&](JsonWriter& json) {
          write_summary(json, cct_summary_record(diagram));
          write_bs_range(json);
          // The products' critical coolings as they were written before they
          // took the batch file's names (critical_<name>_kind, ...), kept for
          // the scripts that read them until the next major version: time
          // (s), rate (K/s), t8/5 (s).
          json.key("product_criticals").begin_array();
          for (const ProductCritical& c : diagram.product_criticals) {
            json.begin_object()
                .member("criterion", product_criterion_name(c.criterion))
                .member("kind", product_critical_kind_name(c.kind))
                .member("cooling_time_s", c.cooling_time)
                .member("cooling_rate_K_per_s", c.cooling_rate)
                .key("t8_5_s");
            // t8/5 is optional, and the key is written as null when there is none, so all entries
            // have the same members.
            if (c.t8_5) {
              json.number(*c.t8_5);
            } else {
              json.null();
            }
            json.end_object();
          }
          json.end_array();
        });
  });
}

Reply ms_reply(const Parameters& parameters) {
  return answer([&] {
    Query query(parameters);
    const AlloyComposition composition = read_composition(query);
    // The result is dropped, as JSON is the one format here. The call still lets format=json
    // through finish() and refuses other formats; svg and grain_size are unknown to this request.
    read_output(query, {Format::json});
    query.finish();
    // read_composition checks no limits, so they are applied here. The error names "validate" as
    // its routine and not "query".
    for (const CompositionLimit& limit : kCompositionLimits) {
      if (!within(limit, composition.*limit.field)) {
        throw Error(ErrorKind::out_of_range, "validate",
                    std::string(limit.symbol) + " " + limit_fault(limit, composition.*limit.field));
      }
    }
    const MsResult ms = steel_ms(composition);
    JsonWriter json;
    json.begin_object().key("composition").begin_object();
    write_contents(json, composition);
    json.end_object();
    write_ms(json, ms.ms_C, ms.status);
    json.key("fit")
        .begin_object()
        .member("intercept_J_per_mol", ms.fit.intercept)
        .member("slope_J_per_mol_K", ms.fit.slope)
        .member("correlation", ms.fit.correlation)
        .end_object()
        .end_object();
    return json_reply(json);
  });
}

Reply jominy_reply(const Parameters& parameters, Capacity& capacity) {
  return answer([&] {
    Query query(parameters);
    EndQuenchRequest request;
    request.steel = read_steel(query);
    read_end_quench(query, request.test, request.distances_m);
    const Output output = read_output(query, {Format::json, Format::csv, Format::svg});
    query.finish();
    // Only the steel is left to check: read_end_quench has already held the temperature and the
    // distances to their limits. It comes before the weighing, so a bad steel is a 400 and not a
    // 422.
    validate(request.steel);
    const EndQuenchWork work = end_quench_work(request);
    if (auto refused = over_budget(work)) {
      return *refused;
    }
    // Not used by name below, but it has to stay a named local: a temporary would end before the
    // curve is computed.
    const Capacity::Share share = capacity.take(work.seconds > kHeavyEndQuenchSeconds);
    const EndQuenchCurve curve = end_quench_curve(request);
    return end_quench_answer(
        output, end_quench_table(curve), [&] { return end_quench_svg(curve); },
        end_quench_summary(curve),
        [&](JsonWriter& json) {
          json.key("steel");
          write_steel(json, curve.steel);
          json.member("austenitise_C", curve.austenitise_C);
        });
  });
}

Reply jominy_band_reply(const Parameters& parameters, Capacity& capacity) {
  return answer([&] {
    Query query(parameters);
    EndQuenchBandRequest request;
    for (const CompositionLimit& limit : kCompositionLimits) {
      read_content_range(query, limit, request.range);
    }
    // Read here and not through read_steel, because the composition of a band is a range and has
    // no single steel.
    const auto grain_size = query.take(kGrainSize);
    if (!grain_size) {
      refuse(needed(kGrainSize, "um, above " + shortest_text(kGrainSizeAbove)));
    }
    request.grain_size = number(kGrainSize, *grain_size);
    read_end_quench(query, request.test, request.distances_m);
    // Any count is read; the budget names the limit.
    read_whole(query, "samples", 0, kMostSeed, request.samples);
    read_whole(query, "seed", 0, kMostSeed, request.seed);
    const Output output = read_output(query, {Format::json, Format::csv, Format::svg});
    query.finish();
    // The grain size, refused before the band is weighed (the contents are
    // read within their limits above).
    validate(Steel{request.range.lean, request.grain_size});
    const EndQuenchWork work = end_quench_work(request);
    if (auto refused = over_budget(work)) {
      return *refused;
    }
    // A band is heavy whatever its size, so there is nothing to compare here, and its calculation
    // is given the threads of the share.
    const Capacity::Share share = capacity.take(true);
    const EndQuenchBand band = end_quench_band(request, share.threads());
    return end_quench_answer(
        output, end_quench_band_table(band), [&] { return end_quench_band_svg(band); },
        end_quench_band_summary(band),
        [&](JsonWriter& json) {
          json.key("range").begin_object().key("min").begin_object();
          write_contents(json, band.range.lean);
          json.end_object().key("max").begin_object();
          write_contents(json, band.range.rich);
          // The first call closes "max" and the second "range", so the members that follow stand
          // beside the range.
          json.end_object().end_object();
          json.member(kGrainSize, band.grain_size)
              .member("austenitise_C", request.test.austenitise_C)
              .key("samples")
              .integer(request.samples)
              .key("seed")
              .integer(static_cast<std::int64_t>(request.seed));
        });
  });
}

Reply batch_reply(const Parameters& parameters, std::string_view body, Capacity& capacity) {
  return answer([&] {
    Query query(parameters);
    BatchOptions options;
    read_choice(query, "phases", kPhases, options.phases);
    read_choice(query, "ae3", kAe3Forms, options.ae3);
    read_hardness_times(query, options.hardness_times);
    const Output output = read_output(query, {Format::json, Format::csv});
    // The parameters are settled before the body is parsed, so a wrong name is reported without
    // reading the table.
    query.finish();
    const BatchInput input = read_batch(body);
    if (input.refused) {
      // Not thrown: the message may quote the file, NUL bytes and all.
      return refusal_reply(
          400, program_error::bad_request, "read_batch",
          "line " + std::to_string(input.refused->line) + ": " + input.refused->message);
    }
    // The cost is estimated from the number of steels and the options, which is why the body has
    // to be read before a place is taken.
    const Capacity::Share share =
        capacity.take(batch_seconds(input.steels.size(), options) > kHeavyBatchSeconds);
    const std::vector<BatchResult> results = batch(input.steels, share.threads(), options);
    if (output.format == Format::csv) {
      std::ostringstream csv;
      write_batch_csv(csv, input, results, options);
      // The type is spelt out because a lambda's return type cannot be deduced from a braced list
      // alone.
      return Reply{200, kCsv, csv.str()};
    }
    JsonWriter json;
    json.begin_object().key("table");
    write_table(json, batch_table(input.steels, results,
                                  input.has_measured_ms || input.has_measured_bs, options));
    // Faults listed here do not refuse the batch: the reply stays 200 and gives each with its
    // line, whereas input.refused above turned the whole body away.
    json.key("faults").begin_array();
    for (const BatchFault& fault : input.faults) {
      json.begin_object().key("line").integer(fault.line).member("message", fault.message);
      json.end_object();
    }
    json.end_array().key("summary");
    // The summary is optional; its key is written either way, with null where there is none.
    if (const auto summary = batch_summary(input, results)) {
      json.string(*summary);
    } else {
      json.null();
    }
    json.end_object();
    return json_reply(json);
  });
}

}  // namespace ferrokin::server
