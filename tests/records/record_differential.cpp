// Renders the same records through RecordLayout and render_free and through an
// independent renderer, a small program built with gfortran, whose runtime
// library implements the same edit descriptors and list-directed output; the
// two renderings must agree byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/record_layout.hpp"
#include "records/record_writer.hpp"
#include "run/program_layouts.hpp"

namespace ferrokin {
namespace {

namespace fs = std::filesystem;

// Compared by content with Case::layout and also written as the layout line of the cases file, so
// it must stay a text that no parenthesised layout can equal.
constexpr char kFreeForm[] = "*";

// One write: the values go in this order, reals, then integers, then texts.
struct Case {
  std::string layout;  // kFreeForm for a free-form record
  // Full precision is kept here; nothing is rounded before a renderer sees it, so both renderers
  // start from the same bits, NaN payloads and the sign of zero included.
  std::vector<double> reals;
  std::vector<std::int32_t> integers;
  std::vector<std::string> texts;
};

// Builds the value list in the order in which Reference writes the values to the cases file; if
// the two orders parted, each side would put different values into the same descriptors. The text
// values are views into `c.texts`, so `c` has to outlive the rendering, which it does here.
std::string Ours(const Case& c) {
  std::vector<RecordValue> values;
  for (double r : c.reals)
    values.emplace_back(r);
  for (std::int32_t i : c.integers)
    values.emplace_back(i);
  for (const std::string& t : c.texts)
    values.emplace_back(std::string_view(t));
  if (c.layout == kFreeForm)
    return render_free(values);
  // The layout is parsed afresh for each case, so the run-time parse is exercised along with the
  // rendering.
  return ParsedLayout(c.layout).render(values);
}

// Makes the failure message for one case, with enough detail to rebuild its values exactly.
std::string Describe(const Case& c) {
  std::ostringstream out;
  out << "layout " << c.layout;
  // The longest real, such as -1.7976931348623157e+308, takes 24 characters; with the blanks, the
  // brackets and 16 hex digits that makes 44, plus the terminator, so 64 is enough.
  char buffer[64];
  for (double r : c.reals) {
    // Seventeen significant digits tell any two finite doubles apart, and the bit pattern also
    // separates NaNs that print alike.
    std::snprintf(buffer, sizeof buffer, " %.17g (%016llx)", r,
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(r)));
    out << buffer;
  }
  for (std::int32_t i : c.integers)
    out << " " << i;
  for (const std::string& t : c.texts)
    out << " '" << t << "'";
  return out.str();
}

// Reads in binary so that line ends arrive unchanged for a byte-for-byte comparison. A file that
// can't be opened gives an empty string, which later shows up as a wrong number of renderings.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the reference renderer once over all cases; one rendering per case.
std::vector<std::string> Reference(const std::vector<Case>& cases) {
  // The process id and the test name keep test processes that run at the same time apart. A
  // running test is needed, since current_test_info() is null outside one.
  const fs::path folder =
      fs::temp_directory_path() / ("ferrokin-records-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // The name of a parameterised test holds a slash, as in AgreesOnEveryValue/F6_0, so the path can
  // have a further level, and create_directories makes the parent too.
  fs::create_directories(folder);
  const fs::path cases_path = folder / "cases";
  const fs::path records_path = folder / "records";
  {
    // The enclosing block closes the stream, and so flushes it, before the renderer is started;
    // without it the renderer could read a truncated file.
    std::ofstream out(cases_path, std::ios::binary);
    for (const Case& c : cases) {
      // A case is a line with three counts, a line with the layout, then the values. The counts
      // tell the reader how many values of each type follow, so no separator between cases is
      // needed.
      out << c.reals.size() << ' ' << c.integers.size() << ' ' << c.texts.size() << '\n'
          << c.layout << '\n';
      // The bits go out as a signed decimal integer, so no decimal conversion of the real can
      // disturb the value: 1.0 becomes 4607182418800017408, and -0.0 becomes the lowest 64-bit
      // integer.
      for (double r : c.reals)
        out << std::bit_cast<std::int64_t>(r) << '\n';
      for (std::int32_t i : c.integers)
        out << i << '\n';
      // The length comes before the text because a text may be empty or end in blanks, which a
      // reader of plain lines could not tell from padding.
      for (const std::string& t : c.texts)
        out << t.size() << '\n' << t << '\n';
    }
  }
  // The single quotes keep a blank in a path from splitting it into two arguments for the shell.
  const std::string command = std::string("'") + FERROKIN_REFERENCE_RENDERER + "' '" +
                              cases_path.string() + "' '" + records_path.string() + "'";
  // The status is only kept here and checked after the folder is removed, so a failing renderer
  // doesn't leave its files behind.
  const int status = std::system(command.c_str());
  const std::string records = Slurp(records_path);
  fs::remove_all(folder);
  // EXPECT and not ASSERT, because a function that returns a value can't use the ASSERT macros.
  // After a failure the splitting below still runs, and the caller compares the number of
  // renderings.
  EXPECT_EQ(status, 0) << command;

  std::vector<std::string> out;
  // A rendering can hold several lines or none, so a line end can't separate the cases and a
  // marker line does.
  const std::string end = "<<end>>\n";
  std::size_t start = 0;
  // Each step takes the text between the previous marker and the next: "a\nb\n<<end>>\n<<end>>\n"
  // gives "a\nb\n" and an empty rendering. Text after the last marker is dropped, so a run that
  // breaks off in mid-case yields too few renderings.
  for (std::size_t at = records.find(end); at != std::string::npos; at = records.find(end, start)) {
    out.push_back(records.substr(start, at - start));
    start = at + end.size();
  }
  return out;
}

// Sends the whole batch through one run of the reference program, since starting a process for
// each of thousands of cases would be slow. It returns void because ASSERT_EQ needs that.
void ExpectSameAsReference(const std::vector<Case>& cases) {
  const std::vector<std::string> reference = Reference(cases);
  // Has to stop here on a mismatch: the loop indexes `reference` by case number, and one missing
  // rendering would shift all later pairs.
  ASSERT_EQ(reference.size(), cases.size());
  std::size_t differences = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string ours = Ours(cases[i]);
    // The order of the two conditions matters: the count goes up only for a case that differs, and
    // goes on after message 20. With 25 differences there are 20 detailed failures, and the check
    // after the loop reports 25.
    if (ours != reference[i] && ++differences <= 20) {
      ADD_FAILURE() << Describe(cases[i]) << "\n  ours:     [" << ours << "]\n  gfortran: ["
                    << reference[i] << "]";
    }
  }
  EXPECT_EQ(differences, 0u) << "of " << cases.size() << " cases";
}

// ---- values ----

double Inf() {
  return std::numeric_limits<double>::infinity();
}

// The order is relied on: Realistic draws an index from 0 to 6, which covers the two zeros, the
// three NaNs and the two infinities. A new value belongs at the end, or that range must change
// with it.
std::vector<double> SpecialReals() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {0.0,
          -0.0,
          nan,
          -nan,
          std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}),  // signalling NaN
          Inf(),
          -Inf(),
          std::numeric_limits<double>::denorm_min(),
          -std::numeric_limits<double>::denorm_min(),
          std::numeric_limits<double>::min(),
          std::numeric_limits<double>::max(),
          -std::numeric_limits<double>::max(),
          1.0,
          -1.0};
}

// Converts the decimal digits as a whole, where multiplying by a computed power of ten would add
// rounding errors of its own and miss the boundary aimed at. A number too large for a double
// becomes infinity.
double Parse(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// Draws test values from one seeded engine, so a test that makes the same calls in the same order
// gets the same values on every run with the same library. Adding or moving a draw changes the
// values that come after it. The standard fixes the engine's sequence but not the algorithms of
// the distributions, so another library may give other values.
class Values {
 public:
  explicit Values(std::uint64_t seed) : random_(seed) {}

  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  // Both ends are included, unlike the upper end of Uniform, and `low` must not exceed `high`.
  std::int64_t Whole(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
  }
  // Takes one draw from the engine whatever the value. A zero can come back as -0.0.
  double Signed(double v) { return Whole(0, 1) == 0 ? v : -v; }

  // Both signs, magnitudes spread evenly over 10^low to 10^high.
  double Magnitude(double low, double high) { return Signed(std::pow(10.0, Uniform(low, high))); }

  // Bit patterns are equally likely, so exponents cover the whole range of a double, and about one
  // draw in 2048 is an infinity or a NaN.
  double AnyBits() { return std::bit_cast<double>(random_()); }

  // The doubles next to v on both sides.
  void AddNeighbours(std::vector<double>& out, double v, std::int32_t each_side) {
    // Both walks start at `v` and move one representable double at a time, so `each_side` = 3
    // appends seven values: `v` itself, then three pairs below and above. No random draw is used.
    double below = v;
    double above = v;
    out.push_back(v);
    for (std::int32_t i = 0; i < each_side; ++i) {
      below = std::nextafter(below, -Inf());
      above = std::nextafter(above, Inf());
      out.push_back(below);
      out.push_back(above);
    }
  }

  // Values for Fw.d: random magnitudes, exact ties, rounding into one more digit,
  // near-ties, too wide, non-finite.
  std::vector<double> ForFixed(std::int32_t width, std::int32_t decimals) {
    std::vector<double> out = SpecialReals();
    for (std::int32_t i = 0; i < 5000; ++i)
      out.push_back(Magnitude(-20, 20));
    for (std::int32_t i = 0; i < 500; ++i)
      out.push_back(AnyBits());
    // Within and just beyond the field.
    for (std::int32_t i = 0; i < 1500; ++i)
      out.push_back(Magnitude(-decimals - 2, width - decimals + 1));
    // Exact ties at the last decimal: odd multiples of 2^-(d+1).
    const double tie_unit = std::ldexp(1.0, -(decimals + 1));
    // Two limits on the odd factor: 9.0e15 lies under 2^53, so the factor is exact as a double,
    // and the other keeps the value within about one digit beyond the field. In F8.2 the unit is
    // 0.125 and the limit 10^7 / 0.125 = 8e7.
    const double largest = std::min(9.0e15, std::pow(10.0, width - decimals + 1) / tie_unit);
    for (std::int32_t i = 0; i < 1500; ++i) {
      // Drawing the exponent rather than the factor gives small and large ties equal weight; an
      // even draw would make nearly all of them large.
      const auto odd = static_cast<std::int64_t>(std::pow(10.0, Uniform(0, std::log10(largest))));
      // Setting the lowest bit makes the factor odd, since an even one could cancel the last
      // binary place and the tie with it. With two decimals, 6 becomes 7 and 7 * 0.125 = 0.875,
      // exactly between 0.87 and 0.88. Scaling by a power of two adds no rounding.
      out.push_back(Signed(static_cast<double>(odd | 1) * tie_unit));
    }
    // Halfway points that are not exact, and their neighbours.
    for (std::int32_t i = 0; i < 500; ++i) {
      // The text is the digits of `n`, a 5, and an exponent that puts the 5 just past the last
      // decimal: n = 1 with two decimals gives 15e-3, or 0.015. The nearest double lies slightly
      // to one side, and that side decides the correct rounding.
      const std::int64_t n = static_cast<std::int64_t>(std::pow(10.0, Uniform(0, width)));
      AddNeighbours(out, Signed(Parse(std::to_string(n) + "5e-" + std::to_string(decimals + 1))),
                    1);
    }
    // 9.995 in F5.2 and the like: values that round up into one more digit.
    for (std::int32_t k = 0; k <= width + 1; ++k) {
      // k = 0 needs the digit 0 before the point; with two decimals the boundaries run 0.995,
      // 9.995, 99.995 and so on. Going up to width + 1 nines takes them past what the field can
      // hold.
      const std::string nines = k > 0 ? std::string(static_cast<std::size_t>(k), '9') : "0";
      const std::string boundary =
          nines + "." + std::string(static_cast<std::size_t>(decimals), '9') + "5";
      // The neighbours fall on both sides of the boundary, so one set holds values that round up
      // to the extra digit and values that don't. The negative set below also tests the column
      // taken by the sign.
      AddNeighbours(out, Parse(boundary), 3);
      AddNeighbours(out, -Parse(boundary), 3);
      for (std::int32_t i = 0; i < 20; ++i) {
        // Spreads values over the last unit below a power of ten: for k = 1 and two decimals they
        // lie between 9.99 and 10.
        out.push_back(Signed(std::pow(10.0, k) - Uniform(0, 1) * std::pow(10.0, -decimals)));
      }
    }
    return out;
  }

  // Values for Dw.d: as for the fixed form, with ties and round-ups at d
  // significant digits over a wide range of exponents.
  std::vector<double> ForExponent(std::int32_t decimals) {
    // Here `decimals` counts significant digits, since the D form writes a fraction 0.ddd times a
    // power of ten. The field width plays no part in choosing the values.
    std::vector<double> out = SpecialReals();
    for (std::int32_t i = 0; i < 5000; ++i)
      out.push_back(Magnitude(-20, 20));
    for (std::int32_t i = 0; i < 1500; ++i)
      out.push_back(AnyBits());
    for (std::int32_t i = 0; i < 300; ++i)
      out.push_back(Magnitude(-323.5, -307));  // subnormal and tiny
    // The range starts below the change on purpose: 1e99 is written as 0.1 times 10^100, so it is
    // the first power of ten to need three exponent digits.
    for (std::int32_t i = 0; i < 300; ++i)
      out.push_back(Magnitude(95, 308));  // three exponent digits
    // Exact ties: d + 1 significant digits, the last a 5.
    const std::int64_t low = static_cast<std::int64_t>(std::pow(10.0, decimals));
    // Goes on while 5^q has at most d + 1 digits. For d = 2 the bound is 1000, so q runs from 1 to
    // 4, with 5, 25, 125 and 625.
    for (std::int32_t q = 1; std::pow(5.0, q) < 10.0 * static_cast<double>(low); ++q) {
      // For odd j, j 2^-q has the digits of j 5^q: take those of d + 1 digits.
      const double five_q = std::pow(5.0, q);
      // The smallest j for which j 5^q reaches d + 1 digits. For d = 2 and q = 3 that is ceil(100
      // / 125) = 1.
      const auto first = static_cast<std::int64_t>(std::ceil(static_cast<double>(low) / five_q));
      // The largest such j; rounding up and taking one off leaves out the bound itself when it
      // divides evenly. For d = 2 and q = 3, 1000 / 125 = 8 gives 7, as 8 * 125 already has four
      // digits. Then j = 3 gives 3/8 = 0.375, a tie at two digits.
      const auto last =
          static_cast<std::int64_t>(std::ceil(10.0 * static_cast<double>(low) / five_q)) - 1;
      for (std::int32_t i = 0; i < 200; ++i) {
        const std::int64_t j = Whole(first, last) | 1;
        // Making j odd can push it past an even `last`: for d = 4 and q = 6 the range is 1 to 6,
        // and a draw of 6 becomes 7, whose 7 * 15625 = 109375 has a digit too many.
        if (j <= last)
          out.push_back(Signed(std::ldexp(static_cast<double>(j), -q)));
      }
    }
    for (std::int32_t i = 0; i < 1000; ++i) {
      // Replaces the last of d + 1 digits by a 5: for d = 2 a draw of 347 becomes 345, halfway
      // between 340 and 350.
      const std::int64_t n = Whole(low, 10 * low - 1) / 10 * 10 + 5;
      // The limit keeps the product under 10^(d+1) * 10^(14-d) = 10^15, which is below 2^53, so
      // the integer and its tie are held exactly.
      const std::int32_t power = static_cast<std::int32_t>(Whole(0, 14 - decimals));
      out.push_back(Signed(static_cast<double>(n) * std::pow(10.0, power)));  // exact
    }
    // Near-ties at d significant digits, and the rounding to one more digit.
    for (std::int32_t i = 0; i < 1000; ++i) {
      // `n` has exactly d digits and the 5 appended below is digit d + 1. For d = 2, n = 34 with
      // exponent -7 gives 345e-7, which a double can only approximate.
      const std::int64_t n = Whole(low / 10, low - 1);
      const std::string exponent = std::to_string(Whole(-30, 30));
      AddNeighbours(out, Signed(Parse(std::to_string(n) + "5e" + exponent)), 1);
    }
    // Rounding up at these boundaries also changes the exponent: for d = 2 and k = 0, 0.995 and
    // above becomes 1.00, which the D form has to write as 0.10 times 10^1.
    for (std::int32_t k = -25; k <= 25; ++k) {
      const std::string boundary =
          "0." + std::string(static_cast<std::size_t>(decimals), '9') + "5e" + std::to_string(k);
      AddNeighbours(out, Signed(Parse(boundary)), 3);
      // The random factor removes less than half a unit of digit d, so for d = 2 the values lie
      // between 0.995 and 1 times 10^k, the range that rounds up to the power.
      out.push_back(Signed(std::pow(10.0, k) * (1 - Uniform(0, 0.5) * std::pow(10.0, -decimals))));
    }
    return out;
  }

  // Integers around each change in the number of digits, then random ones. The lowest value is
  // included because its magnitude has no positive counterpart in 32 bits.
  std::vector<std::int32_t> Integers() {
    std::vector<std::int32_t> out = {0, std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::min() + 1};
    // `p` is 64 bits wide because the last step takes it to 10^10, beyond a 32-bit integer, before
    // the condition ends the loop.
    for (std::int64_t p = 1; p <= 1000000000; p *= 10) {
      // For p = 100000 this gives 99999, 100000 and 100001 with both signs. In I6, -99999 just
      // fills the field and -100000 no longer fits.
      for (std::int64_t v : {p - 1, p, p + 1}) {
        out.push_back(static_cast<std::int32_t>(v));
        out.push_back(static_cast<std::int32_t>(-v));
      }
    }
    for (std::int32_t i = 0; i < 9000; ++i) {
      // Draws the number of digits evenly; a draw over the integers themselves would give ten
      // digits more than half of the time and hardly any short numbers.
      const double digits = Uniform(0, std::log10(2147483647.0));
      out.push_back(static_cast<std::int32_t>(Signed(std::floor(std::pow(10.0, digits)))));
    }
    for (std::int32_t i = 0; i < 1000; ++i)
      out.push_back(static_cast<std::int32_t>(random_()));
    return out;
  }

  // Printable ASCII only, from blank to tilde. Line ends can't occur, which keeps the cases file
  // readable line by line, while apostrophes and leading or trailing blanks can.
  std::string Text(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
      text.push_back(static_cast<char>(Whole(32, 126)));
    return text;
  }

  std::vector<std::string> Texts() {
    // Lengths 32, 33 and 34 lie around the width of A33: one to be padded, one that fits exactly
    // and one to be cut. The empty text is the extreme case of padding.
    std::vector<std::string> out = {"", "MAXIMUM VOLUME FRACTION REACHED", Text(32), Text(33),
                                    Text(34)};
    for (std::int32_t i = 0; i < 10000; ++i)
      out.push_back(Text(static_cast<std::size_t>(Whole(0, 45))));
    return out;
  }

 private:
  std::mt19937_64 random_;
};

// ---- layouts ----

// Where the writer follows its own rules and gfortran differs, cases are not
// compared: gfortran leaves out the blanks of an nX that ends a record (before a
// slash, the closing parenthesis or the first data descriptor without a value),
// the writer appends them.
bool EndsRecordWithBlanks(const RecordLayout& layout, std::size_t value_count) {
  using Kind = RecordLayout::Kind;
  // Tells whether the descriptor just passed in the current record was an nX; a slash resets it,
  // because a new record starts.
  bool blanks_last = false;
  for (const RecordLayout::Descriptor& d : layout.descriptors()) {
    if (d.kind == Kind::slash) {
      if (blanks_last)
        return true;
    } else if (d.kind != Kind::literal && d.kind != Kind::blanks) {
      // Output stops at the first data descriptor left without a value, so what came just before
      // it ends the record. For (15X,F10.2) no values gives true and one value false; for
      // (F10.2,3X) it is the other way round.
      if (value_count == 0)
        return blanks_last;
      --value_count;
    }
    blanks_last = d.kind == Kind::blanks;
  }
  return blanks_last;
}

// Cases of a layout with every number of values from none to all, then full
// writes; `make_value` gives the value of a data descriptor.
template <typename MakeValue>
void AddCases(std::vector<Case>& cases, const char* text, std::int32_t rounds,
              MakeValue make_value) {
  using Kind = RecordLayout::Kind;
  // `fields` holds pointers to this layout's descriptors, so the layout has to live until the last
  // case is made.
  const ParsedLayout layout(text);
  std::vector<const RecordLayout::Descriptor*> fields;
  for (const RecordLayout::Descriptor& d : layout.descriptors()) {
    if (d.kind == Kind::fixed || d.kind == Kind::exponent || d.kind == Kind::integer ||
        d.kind == Kind::text) {
      fields.push_back(&d);
    }
  }
  for (std::int32_t round = 0; round < rounds; ++round) {
    // Round 0 has no values, round 1 has one, and so on; once all data descriptors are served, the
    // remaining rounds are full writes. A layout with four data descriptors and 40 rounds gets
    // four short writes and 36 full ones, less those skipped below.
    const std::size_t count = std::min(static_cast<std::size_t>(round), fields.size());
    if (EndsRecordWithBlanks(layout, count))
      continue;
    Case c{text, {}, {}, {}};
    for (std::size_t i = 0; i < count; ++i) {
      // A text value may be a view into a string that the next call of `make_value` overwrites, so
      // it is copied into the case before the next turn of the loop.
      const RecordValue value = make_value(*fields[i]);
      // The reference renderer passes reals, then integers, then texts.
      if (const auto* real = std::get_if<double>(&value)) {
        // A Case stores its values by type and loses their order between types, so a layout that
        // wants a real after an integer or a text can't be expressed. The check stops such a
        // layout instead of letting its values go to the wrong descriptors.
        ASSERT_TRUE(c.integers.empty() && c.texts.empty()) << text;
        c.reals.push_back(*real);
      } else if (const auto* whole = std::get_if<std::int32_t>(&value)) {
        ASSERT_TRUE(c.texts.empty()) << text;
        c.integers.push_back(*whole);
      } else {
        c.texts.emplace_back(std::get<std::string_view>(value));
      }
    }
    cases.push_back(std::move(c));
  }
}

// The notation: literals, nX, slashes leading, trailing and in a row, blanks
// inside descriptors, lower case, repeat counts, a doubled apostrophe.
const char* const kNotationLayouts[] = {
    "('a'/'b',3X,'c')",
    "(///'a')",
    "('a'///)",
    "(/)",
    "()",
    "(//F6.2//F6.2//)",
    "('x',/,'y',/,/,'z')",
    "( 1 2 X , F 8 . 2 ,' = ', i 6 )",
    "(f6.3,d10.2,3x,a5)",
    "(3F6.2,'|',2F7.1,'|')",
    "('It''s ',F4.1,'''')",
    "('a',F4.1,'b',F4.1,'c',F4.1,'d')",
    "(F4.1,'after',I3,'tail')",
    "('(',F6.2,')',A3,'[',A8,']')",
    "(I3,I3,/I3,I12)",
};

// ---- every layout the program writes, both editions ----

struct QuotedLayout {
  // Serves only to look up a text with Quoted; it isn't matched with NamedLayout::name, so the two
  // may differ.
  const char* name;
  const char* text;
};

// The long runs of blanks lie partly outside the apostrophes, where they have no effect, and
// partly inside, where they are output. Adjacent string pieces are joined by the compiler, so a
// break in a literal adds nothing to it.
const QuotedLayout kQuotedLayouts[] = {
    {"menu",
     "(20X,' ** Heat treatment details for Bainite **'//           22X,' Isothermal transformation "
     "                  = 1'/           22X,' Time to isothermally achieve given fraction = 2'/    "
     "       22X,' Continuous cooling one step                 = 3'/           22X,' Continuous "
     "cooling many steps               = 4'/)"},
    {"isothermal banner",
     "(///                                                       "
     "10X,'**********************************************',             '**************'//         "
     "                                       20X,'**   Bainite Transformation Kinetics  **'//      "
     "            20X,'          Halvermor University '/                            20X,'    Ilvra "
     "Pellarn and Tobek Kostrevan'///                    10X,' Program Version ',F3.1 /            "
     "                        10X,' CHEMICAL COMPOSITION'///                                    "
     "10X,' Carbon     ',F6.3,'  wt.%',9X,' Silicon     ',F6.3,'  wt.%'/10X,' Manganese  ',F6.3,'  "
     "wt.%',9X,' Nickel      ',F6.3,'  wt.%'/10X,' Molybdenum ',F6.3,'  wt.%',9X,' Chromium    "
     "',F6.3,'  wt.%'/10X,' Vanadium   ',F6.3,'  wt.%'//                                10X,' "
     "Austenite grain size (microns)            = ', F8.0/        10X,' Allotriomorphic ferrite "
     "fraction          = ', F8.2/        10X,' Enriched carbon concentration (wt.%)      = ', "
     "F8.3/        10X,' Isothermal transformation temperature (C) = ', F8.0/        10X,' Maximum "
     "volume fraction of bainite        = ', F8.2/        //)"},
    {"cooling banner",
     "(///                                                        "
     "10X,'**********************************************',             '**************'//         "
     "                                       20X,'**   Bainite Transformation Kinetics  **'//      "
     "            20X,'          Halvermor University '/                            20X,'    Ilvra "
     "Pellarn and Tobek Kostrevan'///                    10X,' Program Version ',F3.1 /            "
     "                        10X,' CHEMICAL COMPOSITION'///                                    "
     "10X,' Carbon     ',F6.3,'  wt.%',9X,' Silicon     ',F6.3,'  wt.%'/10X,' Manganese  ',F6.3,'  "
     "wt.%',9X,' Nickel      ',F6.3,'  wt.%'/10X,' Molybdenum ',F6.3,'  wt.%',9X,' Chromium    "
     "',F6.3,'  wt.%'/10X,' Vanadium   ',F6.3,'  wt.%'//                                10X,' "
     "Austenite grain size (microns)            = ', F8.0/        10X,' Allotriomorphic ferrite "
     "fraction          = ', F8.2/        10X,' Enriched carbon concentration (wt.%)      = ', "
     "F8.3/        //)"},
    {"model constants",
     "(10X, ' Values of model constants '//                          15X, 'K1/u (mm-1 s) = "
     "',D10.2/                                    15X, 'Lambda 1       = ',D10.2/                  "
     "                 15X, 'K2 (J/mol)     = ',D10.2/                                   15X, "
     "'Lambda 2       = ',D10.2/)"},
    {"carbon record",
     "(15X,' XBAR   (mole fraction)   = ',F8.4/                          15X,' XTO    (mole "
     "fraction)   = ',F8.4/                          15X,' XTO400 (mole fraction)   = ',F8.4//)"},
    {"time header", "( 20X,'Fraction   Seconds     u     ')"},
    {"time row", "(15X,F10.2,F12.1,F9.2,2F8.3,F8.0)"},
    {"table header", "( 20X,'Fraction   Seconds     u    Ms (C) ')"},
    {"table row", "(15X,F10.2,F12.1,F9.2,F8.0)"},
    {"cooling summary",
     "(10X,' Continuous cooling transformation '/                        15X,' Start temperature  "
     "(C) = ',F8.0/                            15X,' Finish temperature (C) = ',F8.0/              "
     "              15X,' Cooling time (s)       = ',F8.0/)"},
    {"step count", "(15X,' Number of cooling steps = ',I6//)"},
    {"cooling header",
     "( 10X,'Fraction    CTEMP       Time     u    '                          ,' XTO    XTO400   "
     "Ms (C)')"},
    {"cooling row", "(5X,F10.2,F10.1,F12.1,F9.2,2F8.3,F8.0)"},
    {"retained austenite",
     "(//10X,' Retained austenite fraction at ',F6.0,' C = '                ,F8.2/                 "
     "                                        10X,  ' Martensite fraction = 0.00')"},
    {"martensite record",
     "(//10X,' Ms of Residual Austenite (C)   = ',F8.0/                    10X,' Fraction of "
     "martensite         = ',F8.2                         , '   to',F7.2/                          "
     "                     10X,' Fraction of retained austenite = ',F8.2                         , "
     "'   to',F7.2/)"},
    {"table header 4.0", "( 20X,'Bainite fraction   Seconds     u    Ms (C) ')"},
    {"table row 4.0", "(15X,F17.2,F12.1,F9.2,F8.0)"},
    {"input error", "(19X,' Incorrect Input. Try again'/)"},
    {"out of bounds",
     "(12X,' Input value out of bounds'/                          14X,' The limits are ',D12.4,' "
     "to ', D12.4/)"},
    {"carbon prompt", "(19X,' Carbon wt.% ?')"},
    {"silicon prompt", "(19X,' Silicon wt.% ?')"},
    {"manganese prompt", "(19X,' Manganese wt.% ?')"},
    {"nickel prompt", "(19X,' Nickel wt.% ?')"},
    {"molybdenum prompt", "(19X,' Molybdenum wt.% ?')"},
    {"chromium prompt", "(19X,' Chromium wt.% ?')"},
    {"vanadium prompt", "(19X,' Vanadium wt.% ?')"},
    {"grain size prompt 3.0", "(19X,' Grain Size microns ?')"},
    {"grain size prompt 4.0", "(19X,' Grain Size micrometres ?')"},
    {"isothermal temperature prompt", "(23X,' Isothermal transformation temperature deg.C ?'/)"},
    {"below Ms isothermal",
     "(10X,' Isothermal trans. temperature below Ms (',F8.0,')'/      10X,' Input new value of "
     "transformation temperature (C)'/)"},
    {"below Ms cooling",
     "(10X,' The start temperature is below Ms  (',F8.0,')'/             10X,' Please input new "
     "value of start Temperature (C)'/)"},
    {"bainite fraction prompt", "(30X,' Volume fraction of bainite ?')"},
    {"intercritical prompt", "(30X,' Intercritically annealed ? (Yes = 1, No = 0)')"},
    {"ferrite fraction prompt", "(30X,' Fraction of allotriomorphic ferrite ?')"},
    {"anneal temperature prompt", "(30X,' Intercritical anneal temperature (C) ?')"},
    {"start temperature prompt", "(30X,' Start temperature  (C) ?')"},
    {"finish temperature prompt",
     "(30X,' Start temperature must exceed finish temperature'/          35X,' Enter finish "
     "temperature again ')"},
    {"cooling time prompt", "(30X,' Cooling time (s) ?')"},
    {"fit record",
     "('   INTERCEPT=',D12.4,'    SLOPE=',D10.3,                  '    CORRELATION=',F8.4, I10)"},
    {"maximum reached", "(A33)"},
    {"isothermal banner 4.0",
     "(///                                                       "
     "10X,'**********************************************',             '**************'//         "
     "                                       20X,'**   Bainite Transformation Kinetics  **'//      "
     "            20X,'          University of Halvermor '/                            20X,'    "
     "Ilvra Pellarn and Tobek Kostrevan'///                    10X,' Program Version ',F3.1 /      "
     "                              10X,' CHEMICAL COMPOSITION'///                                 "
     "   10X,' Carbon     ',F6.3,'  wt.%',9X,' Silicon     ',F6.3,'  wt.%'/10X,' Manganese  "
     "',F6.3,'  wt.%',9X,' Nickel      ',F6.3,'  wt.%'/10X,' Molybdenum ',F6.3,'  wt.%',9X,' "
     "Chromium    ',F6.3,'  wt.%'/10X,' Vanadium   ',F6.3,'  wt.%'//                               "
     " 10X,' Austenite grain size (micrometres)        = ', F8.0/        10X,' Allotriomorphic "
     "ferrite fraction          = ', F8.2/        10X,' Enriched carbon concentration (wt.%)      "
     "= ', F8.3/        10X,' Isothermal transformation temperature (C) = ', F8.0/        10X,' "
     "Maximum volume fraction of bainite        = ', F8.2/        //)"},
    {"cooling banner 4.0",
     "(///                                                        "
     "10X,'**********************************************',             '**************'//         "
     "                                       20X,'**   Bainite Transformation Kinetics  **'//      "
     "            20X,'          Halvermor University '/                            20X,'    Ilvra "
     "Pellarn and Tobek Kostrevan'///                    10X,' Program Version ',F3.1 /            "
     "                        10X,' CHEMICAL COMPOSITION'///                                    "
     "10X,' Carbon     ',F6.3,'  wt.%',9X,' Silicon     ',F6.3,'  wt.%'/10X,' Manganese  ',F6.3,'  "
     "wt.%',9X,' Nickel      ',F6.3,'  wt.%'/10X,' Molybdenum ',F6.3,'  wt.%',9X,' Chromium    "
     "',F6.3,'  wt.%'/10X,' Vanadium   ',F6.3,'  wt.%'//                                10X,' "
     "Austenite grain size (micrometres)            = ', F8.0/        10X,' Allotriomorphic "
     "ferrite fraction          = ', F8.2/        10X,' Enriched carbon concentration (wt.%)      "
     "= ', F8.3/        //)"},
    {"model constants 4.0",
     "(10X, ' Values of model constants '//                          15X, 'K1/u (mm-1 s)  = "
     "',D10.2/                                    15X, 'Lambda 1       = ',D10.2/                  "
     "                 15X, 'K2 (J/mol)     = ',D10.2/                                   15X, "
     "'Lambda 2       = ',D10.2/)"},
};

// Finds a text by name, so that the hand-written cases can't drift from the table. An unknown name
// throws, and the test that asked for it fails.
const char* Quoted(std::string_view name) {
  for (const QuotedLayout& quoted : kQuotedLayouts) {
    if (quoted.name == name)
      return quoted.text;
  }
  throw std::invalid_argument("no layout " + std::string(name));
}

// Values such as the program writes into a field, now and then too wide,
// negative or not finite.
RecordValue Realistic(Values& values, const RecordLayout::Descriptor& d, std::string& text) {
  using Kind = RecordLayout::Kind;
  // One draw in twenty for each special treatment below; the other draws give ordinary values.
  // Picks 1 to 3 matter only for the fixed form.
  const std::int64_t pick = values.Whole(0, 19);
  if (d.kind == Kind::integer) {
    return static_cast<std::int32_t>(pick == 0 ? values.Whole(-2147483648LL, 2147483647LL)
                                               : values.Whole(0, 1000));
  }
  if (d.kind == Kind::text) {
    // The string belongs to the caller because the returned view must still point to it after this
    // function ends; the next text value overwrites it.
    text = pick == 0 ? values.Text(static_cast<std::size_t>(values.Whole(0, 40)))
                     : "MAXIMUM VOLUME FRACTION REACHED";
    return std::string_view(text);
  }
  // Indices 0 to 6 of SpecialReals are the zeros, the NaNs and the infinities.
  if (pick == 0)
    return SpecialReals()[static_cast<std::size_t>(values.Whole(0, 6))];
  if (d.kind == Kind::exponent)
    return values.Magnitude(-5, 6);
  // The power of ten that fits with two columns set aside, for the point and the sign: F8.2 gives
  // 8 - 2 - 2 = 4, and 9999.99 takes seven of the eight columns.
  const double room = d.width - d.decimals - 2;
  if (pick == 1)
    return values.Magnitude(room + 0.5, room + 3);  // too wide
  // Stops one power lower than the positive values: in F8.2 the limit is -1000.00, which with its
  // sign fills the eight columns.
  if (pick == 2)
    return -std::pow(10.0, values.Uniform(-3, room - 1));
  if (pick == 3)
    return 0.0;
  return std::pow(10.0, values.Uniform(-3, room));
}

TEST(RecordDifferentialTest, EveryLayoutOfBothEditionsWithEveryNumberOfValues) {
  // A fixed seed, so a failing case comes back on the next run.
  Values values(20240611);
  std::vector<Case> cases;
  // Backs the views that Realistic returns for text descriptors. The lambda captures it by
  // reference, and AddCases copies each text before asking for another value.
  std::string text;
  const auto realistic = [&](const RecordLayout::Descriptor& d) {
    return Realistic(values, d, text);
  };
  // Forty rounds are well above the 13 data descriptors of the isothermal banner, so that layout
  // gets 13 short writes and 27 full ones.
  for (const QuotedLayout& quoted : kQuotedLayouts)
    AddCases(cases, quoted.text, 40, realistic);
  // And the program's own layout constants, each of which is one of the texts
  // above (checked by ProgramLayoutsAreTheQuotedTexts).
  for (const NamedLayout& named : program_layouts())
    AddCases(cases, named.layout->text().data(), 40, realistic);
  for (const char* layout : kNotationLayouts)
    AddCases(cases, layout, 30, realistic);
  // The values the program's own report shows.
  cases.push_back({Quoted("model constants"), {34.458, 147.5, 20980, 30.327}, {}, {}});
  // The last number is -273.15 as a 32-bit float holds it, widened to double.
  cases.push_back({Quoted("table row"), {0.05, 1234.5, 1.25, -273.1499938964844}, {}, {}});
  cases.push_back({Quoted("step count"), {}, {5}, {}});
  cases.push_back({Quoted("out of bounds"), {0.0001, 2}, {}, {}});
  ExpectSameAsReference(cases);
}

// A layout without the blanks outside its literals, which a layout's reader
// skips: the quoted texts keep the blanks of their continuation lines.
std::string WithoutBlanksOutsideLiterals(std::string_view layout) {
  // Copies the text character by character, dropping blanks while outside a literal: "( 20X,' a b
  // ')" becomes "(20X,' a b ')".
  std::string out;
  bool in_literal = false;
  for (char c : layout) {
    if (c == '\'')
      in_literal = !in_literal;  // a doubled '' leaves and re-enters at once
    if (in_literal || c == '\'' || c != ' ')
      out += c;
  }
  return out;
}

// Every layout constant the program writes is one of the quoted texts, blanks
// outside literals aside: a constant edited without its quoted text fails
// here rather than being compared with gfortran under its own, new, text alone.
TEST(RecordDifferentialTest, ProgramLayoutsAreTheQuotedTexts) {
  for (const NamedLayout& named : program_layouts()) {
    const std::string text = WithoutBlanksOutsideLiterals(named.layout->text());
    // Both sides are stripped before the comparison, so differences in continuation blanks don't
    // count, while a blank inside a literal does. The check runs from the constants to the table,
    // so a quoted text may stand without a constant.
    const bool quoted = std::any_of(
        std::begin(kQuotedLayouts), std::end(kQuotedLayouts),
        [&](const QuotedLayout& q) { return text == WithoutBlanksOutsideLiterals(q.text); });
    EXPECT_TRUE(quoted) << named.name << ": " << named.layout->text();
  }
}

// ---- every data descriptor that occurs, over the whole range of values ----

class DataDescriptorDifferentialTest : public ::testing::TestWithParam<const char*> {};

// Tests one descriptor alone in its layout, so a difference points straight at its conversion and
// not at the text around it.
TEST_P(DataDescriptorDifferentialTest, AgreesOnEveryValue) {
  const std::string descriptor = GetParam();
  const std::string layout = "(" + descriptor + ")";
  // The parsed layout is a temporary that ends with this statement, so the descriptor is copied
  // and not bound by reference.
  const RecordLayout::Descriptor d = ParsedLayout(layout).descriptors().front();
  // Seeding from the descriptor's text gives each descriptor its own values, independent of which
  // other tests run. The value of std::hash depends on the library, so the draws may differ
  // between platforms.
  Values values(std::hash<std::string>{}(descriptor));
  std::vector<Case> cases;
  switch (d.kind) {
    case RecordLayout::Kind::fixed:
      for (double v : values.ForFixed(d.width, d.decimals))
        cases.push_back({layout, {v}, {}, {}});
      break;
    case RecordLayout::Kind::exponent:
      for (double v : values.ForExponent(d.decimals))
        cases.push_back({layout, {v}, {}, {}});
      break;
    case RecordLayout::Kind::integer:
      for (std::int32_t v : values.Integers())
        cases.push_back({layout, {}, {v}, {}});
      break;
    // Text descriptors arrive here; in the list below that is A33.
    default:
      for (const std::string& v : values.Texts())
        cases.push_back({layout, {}, {}, {v}});
      break;
  }
  // Guards against a generator cut down by mistake. The margin is small: Texts gives 5 + 10000
  // values and Integers 4 + 60 + 10000, so shortening their loops trips it.
  ASSERT_GE(cases.size(), 10000u);
  ExpectSameAsReference(cases);
}

// The list is kept by hand: a descriptor new to a layout gets this full range of values only once
// it is added here.
INSTANTIATE_TEST_SUITE_P(EveryDescriptorOfTheProgram, DataDescriptorDifferentialTest,
                         ::testing::Values("F3.1", "F6.0", "F6.3", "F7.2", "F8.0", "F8.2", "F8.3",
                                           "F8.4", "F9.2", "F10.1", "F10.2", "F12.1", "F17.2",
                                           "D10.2", "D12.4", "D10.3", "I6", "I10", "A33"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // GoogleTest doesn't accept a point in a test name, so F10.2 becomes
                           // F10_2. The resulting names must stay distinct.
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '.')
                               c = '_';
                           }
                           return name;
                         });

// ---- free-form records ----

TEST(RecordDifferentialTest, FreeFormRecords) {
  Values values(1917);
  // The mixed records further down pick from the front of this list, so the order in which it is
  // filled matters.
  std::vector<double> reals = SpecialReals();
  for (std::int32_t i = 0; i < 5000; ++i)
    reals.push_back(values.Magnitude(-20, 20));
  for (std::int32_t i = 0; i < 3000; ++i)
    reals.push_back(values.AnyBits());
  for (std::int32_t i = 0; i < 500; ++i)
    reals.push_back(values.Magnitude(-323.5, -307));
  // Where the form changes and where 17 digits round up to a power of ten.
  values.AddNeighbours(reals, 0.1, 40);
  // Adds 81 values, the number itself and 40 doubles on either side, so that both forms are seen
  // right up to the change.
  values.AddNeighbours(reals, 1e17, 40);
  // Covers the powers of ten a double can hold, from the subnormal 1e-323 to 1e308. At k = 308 the
  // second text is too large and becomes infinity, whose neighbour below is the largest finite
  // double.
  for (std::int32_t k = -323; k <= 308; ++k) {
    values.AddNeighbours(reals, Parse("1e" + std::to_string(k)), 2);
    values.AddNeighbours(reals, Parse("9.99999999999999995e" + std::to_string(k)), 1);
  }
  std::vector<Case> cases;
  for (double v : reals)
    cases.push_back({kFreeForm, {v}, {}, {}});
  for (std::int32_t v : values.Integers())
    cases.push_back({kFreeForm, {}, {v}, {}});
  for (const std::string& v : values.Texts())
    cases.push_back({kFreeForm, {}, {}, {v}});
  cases.push_back({kFreeForm, {}, {}, {"          ** Temperature above Bs ***"}});
  cases.push_back({kFreeForm, {}, {}, {"Enriched carbon content higher than XTO400"}});
  // Records of several values: the trace record and other mixtures; at most one
  // text, and at the end.
  for (std::int32_t i = 0; i < 2000; ++i) {
    Case c{kFreeForm, {}, {}, {}};
    // Shape 0 has three reals and one integer, shape 3 may also end in a text, and shapes 1 and 2
    // mix reals and integers in random numbers.
    const std::int64_t shape = values.Whole(0, 3);
    const std::int64_t real_count = shape == 0 ? 3 : values.Whole(0, 6);
    for (std::int64_t j = 0; j < real_count; ++j) {
      // Indices 0 to 6000 reach the 14 special values, the 5000 random magnitudes and the first
      // 987 of the random bit patterns, so special values are rare but do turn up between ordinary
      // ones.
      c.reals.push_back(reals[static_cast<std::size_t>(values.Whole(0, 6000))]);
    }
    const std::int64_t integer_count = shape == 0 ? 1 : values.Whole(0, 3);
    for (std::int64_t j = 0; j < integer_count; ++j) {
      // The bounds are 64-bit literals because Whole draws in 64 bits; the result lies in the
      // 32-bit range, so the cast loses nothing.
      c.integers.push_back(static_cast<std::int32_t>(values.Whole(-2147483648LL, 2147483647LL)));
    }
    if (shape == 3)
      c.texts.push_back(values.Text(static_cast<std::size_t>(values.Whole(0, 20))));
    // A record of no values: gfortran writes it empty, the writer with its
    // leading blank.
    if (c.reals.empty() && c.integers.empty() && c.texts.empty())
      continue;
    cases.push_back(std::move(c));
  }
  ExpectSameAsReference(cases);
}

}  // namespace
}  // namespace ferrokin
