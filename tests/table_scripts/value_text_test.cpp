#include "scripts/value_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "records/field_type.h"
#include "scripts/value_literal.h"

namespace fs = std::filesystem;

namespace {

TEST(ValueText, NumbersAsTheScriptsWriteThem) {
  // A date is a string literal.
  EXPECT_EQ(DateLiteral(0), "'11/17/1858'");
  EXPECT_EQ(FormatSmallInt(-32768), "-32768");
  EXPECT_EQ(FormatInteger(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(FormatBigInt(-1), "-1");
  EXPECT_EQ(FormatBigInt(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(InsertText("abcd", "XY", 2), "abXYcd");
}

TEST(ValueText, ScaledIntegersKeepEveryDigit) {
  const std::tuple<int64_t, int16_t, std::string> cases[] = {
      {5, -2, "0.05"},        {45, -2, "0.45"},      {-45, -2, "-0.45"},
      {12345, -2, "123.45"},  {-5, -2, "-0.05"},     {-12345, -2, "-123.45"},
      {1050, -2, "10.50"},    {7, 0, "7."},          {0, -3, "0.000"},
      {std::numeric_limits<int64_t>::min(), -4, "-922337203685477.5808"},
      // No column has a positive scale, but a damaged catalogue or format
      // can give one: the value is still integer x 10^scale.
      {5, 2, "500"},          {-12, 3, "-12000"},    {0, 2, "0"},
      {std::numeric_limits<int64_t>::min(), 127, "-9223372036854775808" + std::string(127, '0')},
  };
  for (const auto& [value, scale, text] : cases) EXPECT_EQ(FormatScaled(value, scale), text) << value << " " << scale;
}

// No column has a positive scale or more decimals than the widest NUMERIC's
// 38: a value stored with such a scale is damage, and its literal would not
// load.
TEST(ValueText, ScalesNoColumnHasWriteNull) {
  Value integer;
  integer.integer = 1002;
  Value wide;
  wide.kind = Value::Kind::kInt128;
  wide.wide = {1002, 0};
  const std::tuple<Value, int8_t, std::string> cases[] = {
      {integer, -2, "10.02"}, {integer, -38, "0." + std::string(34, '0') + "1002"},
      {integer, -39, "NULL"}, {integer, -128, "NULL"}, {integer, 2, "NULL"},
      {wide, -2, "10.02"},    {wide, -39, "NULL"},    {wide, 5, "NULL"},
  };
  for (const auto& [value, scale, text] : cases) {
    std::string stored;
    EXPECT_TRUE(AppendStoredLiteral(value, scale, false, stored));
    EXPECT_EQ(stored, text) << int(scale);
    FieldDescriptor column;
    column.sqlType = SQL_NUMERIC;
    column.scale = scale;
    std::string written;
    EXPECT_TRUE(AppendColumnLiteral(value, column, false, written));
    EXPECT_EQ(written, text) << int(scale);
  }
}

// A SMALLINT, INTEGER or BIGINT column with a scale but no sub type (as
// InterBase before 6 kept NUMERIC) is declared NUMERIC: its values are
// written scaled, else the rebuild would hold them 10^scale times too large.
TEST(ValueText, IntegerColumnsWithAScaleWriteScaledValues) {
  Value value;
  value.integer = 12345;
  const std::tuple<uint16_t, int16_t, std::string> cases[] = {
      {SQL_SMALLINT, -2, "123.45"}, {SQL_INTEGER, -3, "12.345"}, {SQL_BIGINT, -1, "1234.5"}, {SQL_INTEGER, 0, "12345"}};
  for (const auto& [sqlType, scale, text] : cases) {
    FieldDescriptor column;
    column.sqlType = sqlType;
    column.scale = scale;
    std::string written;
    EXPECT_TRUE(AppendColumnLiteral(value, column, false, written));
    EXPECT_EQ(written, text) << sqlType << " " << scale;
  }
}

TEST(ValueText, FixedPointDoublesOfNineteenDecimals) {
  EXPECT_EQ(FormatDouble(12.5, 19), "12.5");
  EXPECT_EQ(FormatDouble(100.0, 19), "100");
  EXPECT_EQ(FormatDouble(0.0, 19), "0");
  EXPECT_EQ(FormatDouble(0.1, 19), "0.10000000000000001");
  EXPECT_EQ(FormatDouble(static_cast<double>(3.14f), 19), "3.1400001049041748");
  EXPECT_EQ(FormatDouble(static_cast<double>(0.1f), 19), "0.10000000149011612");
  EXPECT_EQ(FormatDouble(0.5, 19), "0.5");
  EXPECT_EQ(FormatDouble(-2.5, 19), "-2.5");
  EXPECT_EQ(FormatDouble(1e-25, 19), "0");
}

TEST(ValueText, DoubleAndFloatLiteralsReadBackToTheSameValue) {
  // Short fixed-point texts stay as they are; the server reads longer
  // decimals inexactly, so those values go as an exact binary product.
  EXPECT_EQ(DoubleLiteral(-2.5), "-2.5");
  EXPECT_EQ(DoubleLiteral(12.5), "12.5");
  EXPECT_EQ(DoubleLiteral(0.1), "0.1");
  EXPECT_EQ(DoubleLiteral(123456.789), "123456.789");
  EXPECT_EQ(DoubleLiteral(1e-25), "(8711228593176025 * POWER(2e0, -136))");
  EXPECT_EQ(DoubleLiteral(1.0 / 3), "(6004799503160661 * POWER(2e0, -54))");
  EXPECT_EQ(DoubleLiteral(4.9406564584124654e-324), "(1 * POWER(2e0, -1074))");
  EXPECT_EQ(DoubleLiteral(0.0), "0");
  EXPECT_EQ(DoubleLiteral(std::numeric_limits<double>::quiet_NaN()), "NULL");
  EXPECT_EQ(FloatLiteral(3.14f), "3.1400001049041748");
  EXPECT_EQ(FloatLiteral(1e-30f), "(332307 * POWER(2e0, -118))");
  EXPECT_EQ(FloatLiteral(-7.0f), "-7");
}

TEST(ValueText, TimesKeepTheirFractions) {
  EXPECT_EQ(FormatTime(0), "0:0:0");
  EXPECT_EQ(FormatTime((9 * 3600 + 5 * 60 + 3) * 10000u), "9:5:3");
  EXPECT_EQ(FormatTime((9 * 3600 + 5 * 60 + 3) * 10000u + 1234), "9:5:3.1234");
  EXPECT_EQ(FormatTime(863999999), "23:59:59.9999");
  EXPECT_EQ(TimestampLiteral(0, 0), "'11/17/1858 0:0:0'");
}

// A stored date outside the years 1 to 9999 or a time past the day's end is
// damage: no literal holds it, and a script with one would not load at all.
TEST(ValueText, DatesAndTimesNoLiteralHoldsAreNull) {
  struct Case {
    int32_t dayNumber;
    uint32_t ticks;
    const char* date;
    const char* time;
    const char* timestamp;
  };
  const Case cases[] = {
      {-678575, 863999999, "'1/1/0001'", "'23:59:59.9999'", "'1/1/0001 23:59:59.9999'"},
      {2973483, 0, "'12/31/9999'", "'0:0:0'", "'12/31/9999 0:0:0'"},
      {-678576, 0, "NULL", "'0:0:0'", "NULL"},
      {2973484, 0, "NULL", "'0:0:0'", "NULL"},
      {std::numeric_limits<int32_t>::min(), 0, "NULL", "'0:0:0'", "NULL"},
      {0, 864000000, "'11/17/1858'", "NULL", "NULL"},
      {0, std::numeric_limits<uint32_t>::max(), "'11/17/1858'", "NULL", "NULL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateLiteral(c.dayNumber), c.date) << c.dayNumber;
    EXPECT_EQ(TimeLiteral(c.ticks), c.time) << c.ticks;
    EXPECT_EQ(TimestampLiteral(c.dayNumber, c.ticks), c.timestamp) << c.dayNumber << " " << c.ticks;
  }
}

TEST(ValueText, CalendarDatesAreProlepticGregorian) {
  struct Case {
    int32_t dayNumber;
    const char* text;
  };
  const Case cases[] = {
      {0, "11/17/1858"},     {52667, "1/28/2003"},  {-100840, "10/15/1582"}, {-100841, "10/14/1582"},
      {-678575, "1/1/0001"}, {-642051, "1/1/0101"}, {-642052, "12/31/0100"}, {2973483, "12/31/9999"},
  };
  for (const Case& c : cases) EXPECT_EQ(CalendarDate(c.dayNumber).Format("%m/%d/%y"), c.text) << c.dayNumber;
  EXPECT_EQ(CalendarDate(52667).Format("%D.%M.%Y"), "28.1.2003");
  EXPECT_THROW(CalendarDate(0).Format("%q"), std::invalid_argument);
}

TEST(ValueText, BooleansAreWordsTheServerAccepts) {
  EXPECT_EQ(BooleanLiteral(1), "TRUE");
  EXPECT_EQ(BooleanLiteral(0), "FALSE");
}

}  // namespace

namespace {

// Where the 19-decimal text is short enough for the server to read exactly
// and reads back as the value, the literal is that text.
TEST(ValueText, ShortFixedTextsAreKeptAsTheyAre) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> digits(1, 999999999999999);
  std::uniform_int_distribution<int> scale(0, 18);
  int kept = 0;
  for (int i = 0; i < 20000; ++i) {
    double value = static_cast<double>(digits(random)) / std::pow(10.0, scale(random));
    std::string fixed = FormatDouble(value, 19);
    std::string digitsOnly;
    for (char c : fixed)
      if (c >= '0' && c <= '9') digitsOnly += c;
    size_t significant = digitsOnly.size() - std::min(digitsOnly.size(), digitsOnly.find_first_not_of('0'));
    if (significant > 15 || std::strtod(fixed.c_str(), nullptr) != value) continue;
    ++kept;
    EXPECT_EQ(DoubleLiteral(value), fixed) << value;
  }
  EXPECT_GT(kept, 1000);
}

}  // namespace
