// Files of measured points: the columns named in a header in any order, bad
// rows named by their line and left out, files that are not such a file
// refused whole.
#include "files/measured_file.hpp"

#include <gtest/gtest.h>

namespace ferrokin {
namespace {

TEST(ReadMeasured, ColumnsInAnyOrderWithOrWithoutLabels) {
  // The text starts with a byte order mark, which must not stick to the first column's name, or
  // the header would be refused for an unknown column. The blanks around the names, the CRLF
  // endings and the empty line between rows must leave no trace either.
  const MeasuredInput both = read_measured(
      "\xEF\xBB\xBFtime_s, temperature_C ,label\r\n"
      "12.5,400,Bs start\r\n"
      " +3e3 , 350.25 , \"held, then quenched\"\r\n"
      "\r\n"
      "7,-20,\n");
  ASSERT_FALSE(both.refused);
  EXPECT_TRUE(both.faults.empty());
  ASSERT_EQ(both.points.size(), 3u);
  // The time stands first in this header, so 400 comes from the second field: values follow the
  // column names, not their positions.
  EXPECT_EQ(both.points[0].temperature_C, 400.0);
  EXPECT_EQ(both.points[0].seconds, 12.5);
  EXPECT_EQ(both.points[0].label, "Bs start");
  EXPECT_EQ(both.points[1].temperature_C, 350.25);
  EXPECT_EQ(both.points[1].seconds, 3000.0);
  EXPECT_EQ(both.points[1].label, "held, then quenched");
  EXPECT_EQ(both.points[2].temperature_C, -20.0);
  EXPECT_EQ(both.points[2].label, "");

  // Here lines end in a bare LF and the last row has no line ending at all, yet it must still be
  // read.
  const MeasuredInput plain = read_measured("temperature_C,time_s\n500,1.5");
  ASSERT_FALSE(plain.refused);
  ASSERT_EQ(plain.points.size(), 1u);
  EXPECT_EQ(plain.points[0].temperature_C, 500.0);
  EXPECT_EQ(plain.points[0].seconds, 1.5);
}

TEST(ReadMeasured, BadRowsAreNamedByLineAndTheGoodOnesKept) {
  const MeasuredInput input = read_measured(
      "temperature_C,time_s,label\n"  // 1
      "400,10,good\n"                 // 2
      "400,10\n"                      // 3
      "400,10,a,b\n"                  // 4
      "hot,10,x\n"                    // 5
      ",10,x\n"                       // 6
      "400,,x\n"                      // 7
      "400,0,x\n"                     // 8
      "400,-5,x\n"                    // 9
      "1600,10,x\n"                   // 10
      "-250,10,x\n"                   // 11
      "400,nan,x\n"                   // 12
      "400,inf,x\n"                   // 13
      "300,\"1e2\",\"last\n"          // 14: a quote left open
      "good\"\n"
      "250,20,\"never read\n");
  ASSERT_FALSE(input.refused);
  const std::vector<std::pair<std::int32_t, std::string>> expected{
      {3, "2 fields where the header names 3"},
      {4, "4 fields where the header names 3"},
      {5, "temperature_C: 'hot' is not a number"},
      {6, "no value for temperature_C"},
      {7, "no value for time_s"},
      {8, "time_s: 0 s is not above 0"},
      {9, "time_s: -5 s is not above 0"},
      {10, "temperature_C: 1600 C lies outside -200 to 1500 C"},
      {11, "temperature_C: -250 C lies outside -200 to 1500 C"},
      {12, "time_s: 'nan' is not a number"},
      {13, "time_s: 'inf' is not a number"},
      {16, "a quoted field is not closed; the rest of the file is not read"},
  };
  ASSERT_EQ(input.faults.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(input.faults[i].line, expected[i].first);
    EXPECT_EQ(input.faults[i].message, expected[i].second);
  }
  ASSERT_EQ(input.points.size(), 2u);
  EXPECT_EQ(input.points[0].label, "good");
  EXPECT_EQ(input.points[1].label, "last\ngood");  // a quoted label may span lines
  EXPECT_EQ(input.points[1].seconds, 100.0);
}

TEST(ReadMeasured, FilesThatAreNoMeasuredFileAreRefusedWhole) {
  struct Case {
    std::string text;
    std::int32_t line;
    std::string message;
  };
  // The line is that of the header once empty lines are skipped but counted, hence 2 for the text
  // that opens with a newline; with no record at all it is 1. An unclosed quote refuses the file
  // here because it swallows the header, while in a later row it is a fault.
  const Case cases[] = {
      {"", 1, "no header row (the file holds no record)"},
      {"\n\n", 1, "no header row (the file holds no record)"},
      {"\"temperature_C,time_s\n400,10\n", 1, "a quoted field is not closed"},
      {"temperature_C,time_s,hardness\n400,10,300\n", 1,
       "unknown column 'hardness' (the columns are temperature_C, time_s and optionally label)"},
      {"\ntemperature_C,time_s,temperature_C\n", 2, "column 'temperature_C' named twice"},
      {"temperature_C,label\n400,x\n", 1, "no column 'time_s'"},
      {"time_s\n10\n", 1, "no column 'temperature_C'"},
      {"400,10\n", 1,
       "unknown column '400' (the columns are temperature_C, time_s and optionally "
       "label)"},
  };
  for (const Case& c : cases) {
    const MeasuredInput input = read_measured(c.text);
    // Stops the test before the refusal is dereferenced below.
    ASSERT_TRUE(input.refused) << c.text;
    EXPECT_EQ(input.refused->line, c.line) << c.text;
    EXPECT_EQ(input.refused->message, c.message) << c.text;
    // A refused file yields no points, even where the rows below its header hold readable numbers.
    EXPECT_TRUE(input.points.empty());
    EXPECT_TRUE(input.faults.empty());
  }
  // A header alone is a file of no points, not a fault.
  const MeasuredInput empty = read_measured("temperature_C,time_s\n");
  EXPECT_FALSE(empty.refused);
  EXPECT_TRUE(empty.points.empty());
  EXPECT_TRUE(empty.faults.empty());
}

}  // namespace
}  // namespace ferrokin
