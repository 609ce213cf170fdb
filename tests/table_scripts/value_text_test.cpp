#include "scripts/value_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "scripts/float_literal.h"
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

// A negative scale counts the decimals: 5 at -2 is padded to 0.05, and scale 0 still writes the
// point, as in "7.". The smallest int64 is included because its magnitude has no positive int64,
// so simply negating it would overflow.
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
  // The low half comes first, so this is the same 1002 as the plain integer above.
  wide.wide = {1002, 0};
  const std::tuple<Value, int8_t, std::string> cases[] = {
      {integer, -2, "10.02"}, {integer, -38, "0." + std::string(34, '0') + "1002"},
      {integer, -39, "NULL"}, {integer, -128, "NULL"}, {integer, 2, "NULL"},
      {wide, -2, "10.02"},    {wide, -39, "NULL"},    {wide, 5, "NULL"},
  };
  // The stored path gets a bare scale and the column path a descriptor, and both must write the
  // same text. NULL counts as a written value, so the functions return true for it as well. The
  // strings are fresh in each round because the functions append.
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

TEST(ValueText, DoubleAndFloatLiteralsReadBackToTheSameValue) {
  // The shortest digits that read back, fixed-point where that text is
  // short, with an exponent while the server still reads them exactly (15
  // digits, 10^-22 to 10^22); other values go as an exact binary product.
  const std::pair<double, std::string> doubles[] = {
      {-2.5, "-2.5"},
      {12.5, "12.5"},
      {0.1, "0.1"},
      {123456.789, "123456.789"},
      {1e-7, "0.0000001"},
      {123456789012345.0, "123456789012345"},
      {1e-22, "1e-22"},
      {1e-25, "(8711228593176025 * POWER(2e0, -136))"},
      {1e18, "1e18"},
      {-1.5e20, "-1.5e20"},
      {1.25e-19, "1.25e-19"},
      {1e-40, "(1225996432692711 * POWER(2e0, -183))"},
      {1.0 / 3, "(6004799503160661 * POWER(2e0, -54))"},
      {1234567890123456.0, "(19290123283179 * POWER(2e0, 6))"},
      {4.9406564584124654e-324, "(1 * POWER(2e0, -1074))"},
      {0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NULL"},
      {-std::numeric_limits<double>::infinity(), "NULL"},
  };
  for (const auto& [value, literal] : doubles) EXPECT_EQ(DoubleLiteral(value), literal) << value;
  const std::pair<float, std::string> floats[] = {
      {3.14f, "3.14"},
      {0.1f, "0.1"},
      {-7.0f, "-7"},
      {1.17549435e-38f, "(1 * POWER(2e0, -126))"},
      {1e-30f, "(332307 * POWER(2e0, -118))"},
      {3.4028235e38f, "(16777215 * POWER(2e0, 104))"},
      {std::numeric_limits<float>::quiet_NaN(), "NULL"},
  };
  for (const auto& [value, literal] : floats) EXPECT_EQ(FloatLiteral(value), literal) << value;
}

// A literal's digits as an integer and the power of ten that scales it.
struct DecimalParts {
  size_t digits = 0;  // without leading zeros
  int power = 0;
};

DecimalParts PartsOf(const std::string& literal) {
  DecimalParts parts;
  const size_t exponent = std::min(literal.find('e'), literal.size());
  if (exponent < literal.size()) parts.power = std::stoi(literal.substr(exponent + 1));
  bool leading = true, decimals = false;
  for (size_t at = 0; at < exponent; ++at) {
    const char c = literal[at];
    if (c == '.') decimals = true;
    if (c < '0' || c > '9') continue;
    if (decimals) --parts.power;
    if (leading && c == '0') continue;
    leading = false;
    ++parts.digits;
  }
  return parts;
}

// A decimal literal is written only where the server reads it exactly, its
// digits as an integer of at most 15 digits scaled by one power of ten up to
// 10^22, and where it then reads back as the value: doubles of every
// exponent and of four decimals, floats of every bit pattern.
TEST(ValueText, DecimalLiteralsAreOnlyThoseTheServerReadsExactly) {
  std::mt19937_64 random(33);
  std::uniform_int_distribution<uint64_t> bits(0, 0x7fefffffffffffffULL);
  int decimals = 0;
  auto check = [&decimals](const std::string& literal, auto value) {
    if (literal.starts_with("(")) return;
    ++decimals;
    const DecimalParts parts = PartsOf(literal);
    EXPECT_LE(parts.digits, 15u) << literal;
    EXPECT_LE(std::abs(parts.power), 22) << literal;
    EXPECT_EQ(static_cast<decltype(value)>(std::strtod(literal.c_str(), nullptr)), value) << literal;
  };
  for (int i = 0; i < 100000; ++i) {
    const uint64_t pattern = bits(random);
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    if (i % 2 == 0) value = std::round(std::fmod(value, 1e12) * 1e4) / 1e4;
    check(DoubleLiteral(value), value);
    float single;
    const auto singleBits = static_cast<uint32_t>(pattern >> 1);
    std::memcpy(&single, &singleBits, sizeof single);
    if (std::isfinite(single)) check(FloatLiteral(single), single);
  }
  EXPECT_GT(decimals, 100000);
}

// Times count ten-thousandths of a second since midnight. 9:05:03 is 32703 seconds, or 327030000;
// hours, minutes and seconds are not padded, and a zero fraction is left out.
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
  // The first two rows are the last accepted values at either end, and the following rows step
  // just past them or to the extremes of the type. Date and time are judged apart, but the
  // timestamp is NULL as soon as either half is.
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
  // Day 0 is November 17, 1858. The two days in October 1582 must be neighbours, with no gap for
  // the calendar change, and the year is padded to four digits while month and day are not.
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

// Where a fixed-point text of up to 18 decimals is short enough for the
// server to read exactly and reads back as the value, the literal is that
// text.
TEST(ValueText, ShortFixedTextsAreKeptAsTheyAre) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> digits(1, 999999999999999);
  std::uniform_int_distribution<int> scale(0, 18);
  int kept = 0;
  for (int i = 0; i < 20000; ++i) {
    const int decimals = scale(random);
    double value = static_cast<double>(digits(random)) / std::pow(10.0, decimals);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string fixed = text;
    if (fixed.find('.') != std::string::npos) {
      fixed.erase(fixed.find_last_not_of('0') + 1);
      if (fixed.back() == '.') fixed.pop_back();
    }
    if (PartsOf(fixed).digits > 15 || std::strtod(fixed.c_str(), nullptr) != value) continue;
    ++kept;
    EXPECT_EQ(DoubleLiteral(value), fixed) << value;
  }
  EXPECT_GT(kept, 1000);
}

}  // namespace
