// The JSON writer of the server: numbers that read back to the same bits, text
// that stays valid JSON and valid UTF-8 whatever bytes it is given, and tables
// with every kind of cell.
#include "server/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "diagrams/csv_cells.hpp"
#include "server/json_reader.hpp"

namespace ferrokin::server {
namespace {

using testing::read_json;
using testing::same_bits;

TEST(JsonWriter, NumbersReadBackToTheSameBits) {
  // The values include both zeros, the smallest subnormals of either sign, the smallest normal and
  // the largest finite double, where a writer with too few digits or a lost sign would show.
  for (const double value : {0.0, -0.0, 0.1, 1.0 / 3.0, 298.43436107341461, -273.15, 1e-300, 5e-324,
                             2.2250738585072014e-308, 1.7976931348623157e308, 1e21,
                             123456789012345678.0, -4.9406564584124654e-324}) {
    JsonWriter json;
    json.begin_array().number(value).end_array();
    const auto read = read_json(json.text());
    ASSERT_TRUE(read) << json.text();
    // Bits are compared because == would take -0.0 for 0.0.
    EXPECT_TRUE(same_bits(read->items.at(0).number(), value)) << json.text();
  }
}

TEST(JsonWriter, NotANumberAndInfinitiesAreNull) {
  JsonWriter json;
  // JSON has no spelling for these values, and a bare nan or inf would make the whole text
  // unreadable to a parser.
  json.begin_array()
      .number(std::numeric_limits<double>::quiet_NaN())
      .number(std::numeric_limits<double>::infinity())
      .number(-std::numeric_limits<double>::infinity())
      .end_array();
  EXPECT_EQ(json.text(), "[null,null,null]");
}

TEST(JsonWriter, TextIsEscapedAndInvalidUtf8Replaced) {
  struct Case {
    std::string text;
    std::string json;
  };
  // The text with a NUL is built with its length, 9, since a plain literal would end at the NUL.
  // Each byte of a bad sequence gets its own replacement character (EF BF BD): the cut E2 82
  // yields two, the encoded surrogate ED A0 80 three. Valid sequences of two to four bytes pass
  // unchanged.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a \"quoted\" \\ back", "\"a \\\"quoted\\\" \\\\ back\""},
      {"line\nfeed\r\ttab", "\"line\\nfeed\\r\\ttab\""},
      {std::string("nul\0bell\x07", 9) + "\x1f\x7f", "\"nul\\u0000bell\\u0007\\u001f\\u007f\""},
      {"\xC2\xB5m \xE2\x82\xAC \xF0\x9D\x84\x9E", "\"\xC2\xB5m \xE2\x82\xAC \xF0\x9D\x84\x9E\""},
      {"lone \x80 continuation", "\"lone \xEF\xBF\xBD continuation\""},
      {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"beyond \xF4\x90\x80\x80", "\"beyond \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xFF", "\"\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    JsonWriter json;
    json.string(c.text);
    EXPECT_EQ(json.text(), c.json);
    // The strict reader checks the expected texts as well, so a wrong expectation in the table
    // cannot pass as valid JSON.
    EXPECT_TRUE(read_json(json.text())) << json.text();
  }
}

TEST(JsonWriter, ObjectsAndArraysAreSeparated) {
  JsonWriter json;
  // Empty containers side by side are where separators go wrong: a comma belongs between siblings,
  // but not after an opening bracket or a key.
  json.begin_object()
      .member("a", 1.5)
      .key("b")
      .begin_array()
      .begin_object()
      .end_object()
      .begin_array()
      .end_array()
      .integer(-7)
      .boolean(true)
      .null()
      .end_array()
      .member("c", "x")
      .end_object();
  EXPECT_EQ(json.text(), R"({"a":1.5,"b":[{},[],-7,true,null],"c":"x"})");
}

TEST(JsonWriter, TableHasEveryColumnAndCell) {
  Table table;
  table.columns = {"temperature_C", "substeps", "ending", "t_0.5_s"};
  // The cells cover a real, a whole number, a text and an empty cell. An empty cell and a NaN both
  // come out as null, while an empty text stays "", and 200.0 is written as 200.
  table.rows = {{200.0, std::int64_t{830}, std::string("martensite_starts"), Table::Cell()},
                {0.1, std::int64_t{-1}, std::string(""), std::nan("")}};
  JsonWriter json;
  write_table(json, table);
  EXPECT_EQ(json.text(), R"({"columns":["temperature_C","substeps","ending","t_0.5_s"],"rows":)"
                         R"([[200,830,"martensite_starts",null],[0.1,-1,"",null]]})");
}

}  // namespace
}  // namespace ferrokin::server
