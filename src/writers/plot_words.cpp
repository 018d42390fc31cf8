/*
 * Holds the words, line styles and colours of the plots in tables and looks them up by name.
 * plot_text and plot_line both go through entry, which throws on an unknown name, so a misspelt
 * name fails at the call instead of leaving a blank in the plot. plot_text then fills the braced
 * fields of the phrase it found. The tables are built on first use and stay unchanged, which is
 * why references into them can be handed out.
 */
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/model/error.hpp>

#include <algorithm>

namespace ferrokin {
namespace {

// The entry of `table` whose `key` is `name`; Error (invalid_argument,
// `routine`) naming it where there is none.
template <typename Entry>
const Entry* entry(const std::vector<Entry>& table, std::string_view Entry::*key,
                   std::string_view name, const char* routine, const char* what) {
  // A linear search in which the first match wins, so a second entry with the same name would
  // never be found. The member pointer lets one function serve both tables, whose name fields
  // differ.
  const auto found =
      std::find_if(table.begin(), table.end(), [&](const Entry& e) { return e.*key == name; });
  if (found == table.end()) {
    // The message carries both the kind of entry and the name asked for: plot_line("foo") reports
    // no line of a plot named 'foo'.
    throw Error(ErrorKind::invalid_argument, routine,
                std::string("no ") + what + " of a plot named '" + std::string(name) + "'");
  }
  // Points into the caller's table, so that table has to outlive the result; the static tables
  // here do.
  return &*found;
}

}  // namespace

// Names and braced fields are a contract with the callers. draw_measured passes "points", for
// instance, so renaming that field in the text alone would leave the braces standing in the
// finished note.
const std::vector<PlotWord>& plot_words() {
  // Built once, on the first call; C++ makes this initialisation safe when several threads arrive
  // together.
  static const std::vector<PlotWord> words{
      // Both diagrams.
      {"time_axis", "Time (s)"},
      {"temperature_axis", "Temperature (\u00b0C)"},
      {"heading_attainable", "Fraction of the attainable bainite (of vmax, not of the specimen)"},
      {"heading_specimen", "Bainite, fraction of the specimen"},
      {"off_plot", ", off the plot"},
      {"not_modelled_note",
       "Only bainite (and martensite below Ms) is modelled: ferrite and pearlite, which "
       "dominate slow coolings of many steels, are not, and neither is hardness."},
      {"products_note",
       "Ferrite and pearlite by Li et al. (1998), each reaction timed on its own in the TTT "
       "diagram and all together along a cooling; hardness as quenched by Maynier et al. "
       "(1978). Not modelled: tempering, carbides other than pearlite's, segregation and "
       "proeutectoid cementite."},
      {"measured_legend", "measured ({points})"},
      {"measured_left_out_note",
       "{points} not drawn: a time must be finite and above 0 s for the log time axis."},
      {"ae3_legend", "Ae3 {temperature} ({form})"},
      {"ae1_legend", "Ae1 {temperature} (Andrews' Ac1)"},
      // The TTT diagram.
      {"ttt_title", "TTT diagram: {steel}"},
      {"ttt_bainite_title", "TTT diagram of bainite: {steel}"},
      {"below_ms", "below Ms"},
      {"below_ms_legend", "below Ms: martensite forms first"},
      {"u_floor", "u floor"},
      {"u_floor_legend",
       "u floor at {temperature}: below it the curves' shape follows the floor 0.3 of the "
       "kinetic law's temperature factor, not the steel"},
      {"u_floor_grid_note",
       "The whole grid lies below {temperature}, where the kinetic law's temperature factor is "
       "held at its floor 0.3: the curves' shape follows the floor, not the steel."},
      {"nose", "nose"},
      {"nose_legend", "nose {temperature}, {time} s"},
      {"no_nose_shortest_note",
       "No nose between Ms and Bs: the shortest time to {fraction}, {time} s, lies at "
       "{temperature}, at {place}."},
      {"no_nose_note", "No nose: no time to {fraction} above Ms."},
      {"ttt_products_heading", "Ferrite and pearlite, each reaction on its own"},
      {"beyond_vmax_note",
       "A fraction of the specimen above vmax is never reached: its curve stops there."},
      {"times_outside_note", "{times} not positive or not finite: left out of the curves."},
      {"ttt_untrusted_note",
       "This steel's carbon lies beyond the kinetic law's range (about 0.7 wt% C): its times "
       "are outside the law's range of validity and not to be trusted; the curves are dashed."},
      // The CCT diagram.
      {"cct_title", "CCT diagram: {steel}, cooled from {start} to {finish} \u00b0C"},
      {"cct_bainite_title",
       "CCT diagram of bainite: {steel}, cooled from {start} to {finish} \u00b0C"},
      {"reached_legend", "where a cooling reaches it"},
      {"cooling_legend",
       "cooling curves, ending with what they leave: B bainite, M martensite (the two "
       "estimates), or else RA retained austenite"},
      {"critical_bracketed_legend",
       "critical cooling {time} s ({rate}): it and faster coolings stay below {fraction}"},
      {"critical_longest_legend",
       "slowest cooling {time} s ({rate}) stays below {fraction}: the critical cooling is this "
       "slow or slower"},
      {"no_critical_note", "No critical cooling: every cooling reaches {fraction}."},
      {"critical_unresolved_note",
       "Critical cooling unresolved: the cooling in {time} s cannot tell {fraction}."},
      {"cct_bs_label", "{bs} (TTT)"},
      {"cct_bs_legend", "{bs} of the TTT diagram (isothermal)"},
      {"cct_products_heading", "Every product, all reactions together; thin: where it finishes"},
      {"ttt_product_legend", "{reaction}: {first} (full) to {last} of its reaction"},
      {"product_start_legend", "{product} starts (1 % of the specimen)"},
      {"product_critical_legend", "Critical cooling, {criterion}: {told}."},
      {"cct_ae_legend", "Ae3 and Ae1 ({form}; Andrews' Ac1)"},
      {"cct_products_end_note",
       "Cooling curves end with F ferrite, P pearlite, B bainite, M martensite and the hardness "
       "as quenched."},
      {"cct_untrusted_note",
       "This steel's carbon lies beyond the kinetic law's range (about 0.7 wt% C): its times "
       "are outside the law's range of validity, so no fraction can be told and none is drawn."},
      {"unresolved_note",
       "{unresolved} of {all} fractions of the coolings are unresolved: the numerics' share of "
       "the result is too large to tell whether they are reached, and they are not drawn."},
      {"resolution_note",
       "Exact searches: the same steps taken in no time give {floor} of bainite, the resolution "
       "of these coolings; a fraction must be exceeded by more than that to count as reached."},
      {"cct_bs_note",
       "Why bainite forms above Bs on cooling: Bs is the isothermal limit (the TTT diagram's), "
       "where bainite also needs XBAR \u2264 XTO400; continuous cooling in this model admits "
       "bainite wherever XTO400 is not 0, which reaches higher."},
      {"cct_bs_reached_note",
       " Here a fraction is reached up to {temperature}, {difference} K above Bs."},
  };
  return words;
}

// Fields are filled one after another, each wherever it occurs in the text. A key the text lacks
// changes nothing, and a braced field that gets no value stays as it is; neither raises an error.
// The order of the fields matters only where a value itself contains the braced name of a later
// one.
std::string plot_text(std::string_view name,
                      const std::vector<std::pair<std::string_view, std::string>>& fields) {
  const PlotWord* word = entry(plot_words(), &PlotWord::name, name, "plot_text", "words");
  // Works on a copy, so the table keeps its braces for the next call.
  std::string text(word->text);
  for (const auto& [key, value] : fields) {
    // The braces keep a key from matching plain words: no_nose_shortest_note has both "shortest
    // time" and the field for time, and only the field may be replaced.
    const std::string field = "{" + std::string(key) + "}";
    // The search resumes behind the inserted value, so a value that contains its own field name
    // cannot loop forever. In "measured ({points})" the field starts at 10; "3 points" replaces
    // it, and the search goes on at 18.
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size())) {
      text.replace(at, field.size(), value);
    }
  }
  return text;
}

// Some entries share a colour and are told apart by width and dashes: ferrite and ae3 are both
// #1b9e77, pearlite and ae1 both #d95f02. A change to one of a pair does not carry over to the
// other.
const std::vector<PlotLine>& plot_lines() {
  // As SVG dash patterns, the last column gives drawn and blank lengths in turn: "8 5" draws 8 and
  // skips 5.
  static const std::vector<PlotLine> lines{
      {"ms", "#000000", 1.3, "8 5"},
      // Dotted, so that the legend tells it from the Ms line.
      {"bs", "#000000", 1.3, "2 4"},
      {"u_floor", "#6d6d6d", 0.8, "2 3"},
      // The curves of a steel beyond the kinetic law's range: each in its
      // colour, dashed.
      {"untrusted", "", 2.0, "6 4"},
      {"cooling", "#8c8c8c", 1.0, ""},
      {"critical", "#000000", 2.4, ""},
      {"ae3", "#1b9e77", 1.3, "8 5"},
      {"ae1", "#d95f02", 1.3, "8 5"},
      // The Ae3 and Ae1 of a CCT diagram, both alike.
      {"cct_ae", "#555555", 1.0, "8 5"},
      {"ferrite", "#1b9e77", 2.0, ""},
      {"pearlite", "#d95f02", 2.0, ""},
      {"bainite", "#7570b3", 2.0, "6 3"},
      {"martensite", "#e7298a", 2.0, "2 3"},
  };
  return lines;
}

// Unlike the lines, these colours have no names and are told apart by position alone, so
// reordering them recolours whatever picks by index. There are eight, at 0 to 7, and nothing here
// wraps a larger index.
const std::vector<std::string_view>& plot_palette() {
  static const std::vector<std::string_view> colours{"#1f4e9c", "#c0392b", "#1e8449", "#7d3c98",
                                                     "#d35400", "#117a65", "#884e2a", "#2e4053"};
  return colours;
}

// The dereference needs no null check, because entry either finds the line or throws. The
// reference stays valid until the program ends, so callers may keep it.
const PlotLine& plot_line(std::string_view meaning) {
  return *entry(plot_lines(), &PlotLine::meaning, meaning, "plot_line", "line");
}

}  // namespace ferrokin
