/*
 * Compares record text byte for byte, line feeds included, without touching a file. Free-form
 * cases go through render_free, which returns one record as a string; the layout cases go through
 * a RecordWriter whose output gathers in a StringSink. Expected strings spell out padding with
 * Blanks so that column counts can be checked by eye.
 */
#include "records/record_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/string_sink.hpp"

namespace ferrokin {
namespace {

using namespace std::string_view_literals;

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// One record's values and its text; the loop adds the line feed, so even a record without values
// expects its opening blank and a line feed.
struct FreeCase {
  std::vector<RecordValue> values;
  std::string expected;  // without the line feed
};

TEST(FreeFormTest, TextsIntegersAndRealsInTheirColumns) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The counts take in the opening blank: 1.0 is 1 + 2 blanks, 18 characters and 5 blanks, which
  // makes 1 + 25 columns. Values beside the limits settle the choice of form: 0.1 is fixed but
  // 0.09999999999999999 is not, and 99999999999999984 is the last double below 1e17.
  const std::vector<FreeCase> cases = {
      {{"Enriched carbon content higher than XTO400"sv},
       " Enriched carbon content higher than XTO400"},
      {{"          ** Temperature above Bs ***"sv}, Blanks(11) + "** Temperature above Bs ***"},
      {{"ab"sv, "cd"sv}, " ab cd"},
      {{}, " "},
      // Integers in 11 columns.
      {{std::int32_t{5}}, Blanks(11) + "5"},
      {{std::numeric_limits<std::int32_t>::min()}, " -2147483648"},
      // Reals with 17 significant digits: fixed form in 20 columns and 5 blanks
      // for 0 and 0.1 <= |v| < 1e17, otherwise the exponent form in 25.
      {{1.0}, Blanks(3) + "1.0000000000000000" + Blanks(5)},
      {{-1.0}, Blanks(2) + "-1.0000000000000000" + Blanks(5)},
      {{0.5}, Blanks(2) + "0.50000000000000000" + Blanks(5)},
      {{0.0}, Blanks(3) + "0.0000000000000000" + Blanks(5)},
      {{-0.0}, Blanks(2) + "-0.0000000000000000" + Blanks(5)},
      {{123.456}, Blanks(3) + "123.45600000000000" + Blanks(5)},
      {{0.1}, Blanks(2) + "0.10000000000000001" + Blanks(5)},
      {{0.09999999999999999}, Blanks(3) + "9.9999999999999992E-002"},
      {{99999999999999984.0}, Blanks(3) + "99999999999999984." + Blanks(5)},
      {{1e17}, Blanks(3) + "1.0000000000000000E+017"},
      {{0.01}, Blanks(3) + "1.0000000000000000E-002"},
      {{-0.01}, Blanks(2) + "-1.0000000000000000E-002"},
      {{std::ldexp(1.0, 1000)}, Blanks(3) + "1.0715086071862673E+301"},
      {{std::numeric_limits<double>::denorm_min()}, Blanks(3) + "4.9406564584124654E-324"},
      {{nan}, Blanks(23) + "NaN"},
      {{inf}, Blanks(18) + "Infinity"},
      {{-inf}, Blanks(17) + "-Infinity"},
      // A blank between values.
      {{1.0, "x"sv}, Blanks(3) + "1.0000000000000000" + Blanks(5) + " x"},
      {{std::int32_t{-7}, 0.5}, Blanks(10) + "-7" + Blanks(2) + "0.50000000000000000" + Blanks(5)},
  };
  for (const FreeCase& c : cases) {
    EXPECT_EQ(render_free(c.values), c.expected + "\n") << c.expected;
  }
}

TEST(FreeFormTest, TraceRecordOfThreeRealsAndAStepIsNinetyColumns) {
  const std::vector<RecordValue> values = {0.5, 700.0, 0.01, std::int32_t{3}};
  // Three reals at 1 + 25 columns and the step at 1 + 11 give 78 + 12 = 90.
  const std::string record = render_free(values);
  EXPECT_EQ(record, " " + Blanks(1) + "0.50000000000000000" + Blanks(5) + " " + Blanks(2) +
                        "700.00000000000000" + Blanks(5) + " " + Blanks(2) +
                        "1.0000000000000000E-002" + " " + Blanks(10) + "3\n");
  EXPECT_EQ(record.size(), 90u + 1u);
}

TEST(RecordWriterTest, EachWriteAppendsItsCompletedRecordsToTheChannel) {
  testing::StringSink sink;
  RecordWriter writer(sink);
  constexpr RecordLayout prompt = record_layout<"(19X,' Carbon wt.% ?')">;
  // A slash ends a record, so the one at the very end leaves an empty record after the limits,
  // seen below as a lone line feed. The blanks between the first slash and 14X print nothing.
  constexpr RecordLayout bounds = record_layout<
      "(12X,' Input value out of bounds'/                          14X,' The limits are ',"
      "D12.4,' to ', D12.4/)">;
  writer.write(prompt);
  writer.write(bounds, {0.0001, 2.0});
  writer.write_free({"Enriched carbon content higher than XTO400"sv});
  const std::vector<RecordValue> row = {0.05};
  // One value for two real fields: the record stops before F12.1 for want of data, with no blanks
  // in its place.
  writer.write(ParsedLayout("(15X,F10.2,F12.1)"), row);
  EXPECT_EQ(sink.text, Blanks(19) + " Carbon wt.% ?\n" +                                //
                           Blanks(12) + " Input value out of bounds\n" +                //
                           Blanks(14) + " The limits are " + "  0.1000D-03" + " to " +  //
                           "  0.2000D+01\n" +                                           //
                           "\n" +                                                       //
                           " Enriched carbon content higher than XTO400\n" +            //
                           Blanks(15) + "      0.05\n");
}

}  // namespace
}  // namespace ferrokin
