// Firebird 4's value types: where its records keep them, how their bits
// decode and the literals the row scripts write for them. The records here
// are ones Firebird 4.0.5 wrote; the texts expected of them are what its
// isql showed for the same rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "records/field_type.h"
#include "records/record_format.h"
#include "records/value.h"
#include "scripts/decimal_float.h"
#include "scripts/exact_numeric_type.h"
#include "scripts/field_type_name.h"
#include "scripts/time_zone_name.h"
#include "scripts/value_literal.h"
#include "scripts/value_text.h"

namespace {

// Checks, without a server, how Firebird 4 values get from record bytes to literal text. The
// record tests lay out a table from kColumns, decode the fields at those offsets with DecodeValue
// and compare the literals with the expected ones; the later tests hand decimal floats, 128-bit
// integers, zone ids and type codes straight to the functions that handle them. The tests share
// constants and helpers but no changing state, so they can run in any order. Expectations are
// matched to columns by index, so kColumns must keep the table's column order.
constexpr OdsVersion kFirebird4 = {OdsVersion::kFirebirdFlag, 13, 0};
// Firebird 3's structure version, under which the new type codes must stay unknown.
constexpr OdsVersion kFirebird3 = {OdsVersion::kFirebirdFlag, 12, 0};

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  // Takes two characters per byte. An odd last character is dropped, and a pair that does not
  // start with a hex digit makes stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// CREATE TABLE T (ID INTEGER, I128 INT128, N38 NUMERIC(38,4),
//   D16 DECFLOAT(16), D34 DECFLOAT(34), TTZ TIME WITH TIME ZONE,
//   TSTZ TIMESTAMP WITH TIME ZONE, N20 DECIMAL(20,2))
struct Column {
  uint16_t fieldType;
  int16_t subType;
  int8_t scale;
};
const Column kColumns[] = {
    {field_type::kInteger, 0, 0},      {field_type::kInt128, 0, 0},        {field_type::kInt128, 1, -4},
    {field_type::kDecfloat16, 0, 0},   {field_type::kDecfloat34, 0, 0},    {field_type::kTimeWithZone, 0, 0},
    {field_type::kTimestampWithZone, 0, 0}, {field_type::kInt128, 2, -2},
};

std::vector<FormatItem> TableLayout() {
  std::vector<LayoutField> fields;
  for (const Column& column : kColumns) fields.push_back({"", column.fieldType, column.subType, 0, column.scale});
  return LayOutFields(fields, kFirebird4);
}

TEST(Firebird4Values, RecordsAreLaidOutAsTheServersFormatSays) {
  // RDB$FORMATS of the table above, as isql4 lists its descriptor.
  struct Expected {
    uint8_t dataType;
    uint16_t length;
    uint32_t offset;
  };
  // The offsets follow from sizes and alignment: four bytes of null flags put ID at 4, and the
  // zoned timestamp at 72 ends at 84, from where the last INT128 moves up to 88, a multiple of 8.
  // It ends at 104, the record length.
  const Expected expected[] = {{9, 4, 4},   {24, 16, 8},  {24, 16, 24}, {22, 8, 40},
                               {23, 16, 48}, {25, 8, 64}, {26, 12, 72}, {24, 16, 88}};
  const std::vector<FormatItem> items = TableLayout();
  // The loop indexes expected by the size of items, so unequal sizes must stop the test here.
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].dataType, expected[i].dataType) << i;
    EXPECT_EQ(items[i].length, expected[i].length) << i;
    EXPECT_EQ(items[i].offset, expected[i].offset) << i;
  }
  // Every record of the table decodes to 104 bytes.
  EXPECT_EQ(RecordLength(items), 104u);
}

TEST(Firebird4Values, RecordsFirebirdWroteBecomeTheLiteralsOfTheirValues) {
  struct Row {
    const char* record;  // decoded, as hexadecimal
    std::vector<std::string> literals;  // of the columns after ID
  };
  // Numbers are little-endian. In the first record 11270000 is 10001, which with scale -4 reads
  // 1.0001. In the third the zoned time 80760e0a is 168720000 ten-thousandths of a second,
  // 04:41:12 UTC, and its zone e906 is 1769, that is +05:30, so the literal says 10:11:12.
  const Row rows[] = {
      {"00000000010000000100000000000000000000000000000011270000000000000000000000000000010000000000382201000000"
       "000000000000000000000822010000008dfd000058c90000000000008dfd0aae0000000001000000000000000000000000000000",
       {"1", "1.0001", "'1'", "'1'", "TIME '00:00:00.0001 UTC' AT TIME ZONE 'UTC'",
        "TIMESTAMP '2000-01-01 00:00:00 UTC' AT TIME ZONE 'UTC'", "0.01"}},
      // Region zones: the stored instant is UTC, for a TIME at 2020-01-01.
      {"0000000002000000ffffffffffffffffffffffffffffffffefd8ffffffffffffffffffffffffffff01000000000038a201000000"
       "0000000000000000000008a28070b61343fe0000d6eb00008056962051ffccf200000000ffffffffffffffffffffffffffffffff",
       {"-1", "-1.0001", "'-1'", "'-1'", "TIME '09:11:12.3456 UTC' AT TIME ZONE 'Europe/Berlin'",
        "TIMESTAMP '2024-03-05 15:11:12.3456 UTC' AT TIME ZONE 'America/New_York'", "-0.01"}},
      {"00000000030000000000000000000000000000000000008001000000f060b44ceaf8368431683fff340500000000402234358277"
       "71123c6fe5281e9c4bd3ff4780760e0ae906000050ec000040fbd41cdc04ccf200000000d20a1feb8ca954ab0000000000000000",
       {"-170141183460469231731687303715884105728", "-99999999999999999999999999999999.9999", "'1.234E+5'",
        "'1.234567890123456789012345678901234E+6144'", "TIME '10:11:12 +05:30'",
        "TIMESTAMP '2024-07-05 10:11:12 -03:15'", "123456789012345678.90"}},
      {"8000000004000000ffffffffffffffffffffffffffffff7fc0badc727141eceade0fd7bfe3c6170000000000000038a200000000"
       "0000000000000000000008a2ff6d0a1e5702000051a5f5ff006e0a1e5702ccf20000000000000000000000000000000000000000",
       {"170141183460469231731687303715884105727", "12345678901234567890123456789012.3456", "'-0'", "'-0'",
        "TIME '23:59:59.9999 -14:00'", "TIMESTAMP '0001-01-01 00:00:00 -14:00'", "NULL"}},
      {"60000000050000000000000000000000000000000000000000000000000000000000000000000000000000000000007800000000"
       "0000000000000000000000f800000000000000000000000000000000000000000000000000000000000000000000000000000000",
       {"0", "0.0000", "'Infinity'", "'-Infinity'", "NULL", "NULL", "0.00"}},
      {"60000000060000000000000000000000000000000000000000000000000000000000000000000000000000000000007c00000000"
       "00000000000000000000007e00000000000000000000000000000000000000000000000000000000000000000000000000000000",
       {"0", "0.0000", "'NaN'", "'sNaN'", "NULL", "NULL", "0.00"}},
      {"60000000070000000000000000000000000000000000000000000000000000000000000000000000fffcf3cf3ffffc7701000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       {"0", "0.0000", "'9.999999999999999E+384'", "'1E-6176'", "NULL", "NULL", "0.00"}},
      {"600000000800000000000000000000000000000000000000000000000000000000000000000000000100000000000000fffcf3cf"
       "3ffffcf3cf3ffffcf3cffff700000000000000000000000000000000000000000000000000000000000000000000000000000000",
       {"0", "0.0000", "'1E-398'", "'-9.999999999999999999999999999999999E+6144'", "NULL", "NULL", "0.00"}},
      {"6000000009000000000000000000000000000000000000000000000000000000000000000000000000000000000000fc00000000"
       "0000000000000000000000fe00000000000000000000000000000000000000000000000000000000000000000000000000000000",
       {"0", "0.0000", "'-NaN'", "'-sNaN'", "NULL", "NULL", "0.00"}},
      {"600000000a0000000000000000000000000000000000000000000000000000000000000000000000000000000000fc4300000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       {"0", "0.0000", "'0E+369'", "'0E-6176'", "NULL", "NULL", "0.00"}},
      {"600000000b0000000000000000000000000000000000000000000000000000000000000000000000568ee2c1b934392634358277"
       "71123c6fe5281e9c4b13082600000000000000000000000000000000000000000000000000000000000000000000000000000000",
       {"0", "0.0000", "'1234567890123456'", "'1234567890123456789012345678901234'", "NULL", "NULL", "0.00"}},
  };
  const std::vector<FormatItem> items = TableLayout();
  int32_t id = 0;
  for (const Row& row : rows) {
    const std::vector<uint8_t> bytes = FromHex(row.record);
    const ByteView record(bytes.data(), bytes.size());
    ASSERT_EQ(record.Size(), 104u);
    const auto idValue = DecodeValue(record, items[0]);
    ASSERT_TRUE(idValue);
    EXPECT_EQ(idValue->integer, ++id);
    for (size_t i = 1; i < items.size(); ++i) {
      std::string literal;
      // Bit i of the leading flags marks column i as NULL: 60 in the fifth record sets bits 5 and
      // 6, both zoned columns. The flag has to be asked first, because the zero bytes of a NULL
      // field can decode as a value; the last column of the fourth record would read 0.00.
      if ((record.U32(0) >> i) & 1) {
        literal = "NULL";
      } else {
        FieldDescriptor column;
        column.sqlType = SqlTypeOf(kColumns[i].fieldType, kColumns[i].subType, kFirebird4);
        column.scale = kColumns[i].scale;
        const auto value = DecodeValue(record, items[i]);
        ASSERT_TRUE(value) << id << " " << i;
        EXPECT_TRUE(AppendColumnLiteral(*value, column, false, literal)) << id << " " << i;
        // A value kept in an older format is written the same way.
        std::string stored;
        // This call gets the scale but no SQL type, so the value itself must tell enough to give
        // the same text.
        EXPECT_TRUE(AppendStoredLiteral(*value, kColumns[i].scale, false, stored));
        EXPECT_EQ(stored, literal) << id << " " << i;
      }
      EXPECT_EQ(literal, row.literals[i - 1]) << "row " << id << ", column " << i;
    }
  }
}

TEST(Firebird4Values, ShortOrMisplacedItemsAreNoValues) {
  // Zero bytes are a valid INT128 or decimal float, so here a failure has to come from the length
  // or the offset. Some cases have the wrong length for their type, such as 8 bytes for an INT128;
  // others run past the 32 bytes, as 16 from offset 24 do.
  std::vector<uint8_t> bytes(32, 0);
  const ByteView record(bytes.data(), bytes.size());
  const struct {
    uint8_t dataType;
    uint16_t length;
    uint32_t offset;
  } cases[] = {{item_type::kInt128, 8, 8},           {item_type::kDecimal64, 16, 8},
               {item_type::kDecimal128, 16, 24},     {item_type::kSqlTimeWithZone, 4, 8},
               {item_type::kTimestampWithZone, 8, 8}, {item_type::kTimestampWithZone, 12, 28}};
  for (const auto& c : cases) {
    FormatItem item;
    item.dataType = c.dataType;
    item.length = c.length;
    item.offset = c.offset;
    EXPECT_FALSE(DecodeValue(record, item)) << int(c.dataType) << " " << c.length << " at " << c.offset;
  }
}

// A decimal64 of exponent 0 whose coefficient is the one declet.
std::string CoefficientOfDeclet(uint32_t declet) {
  // In 0x2238 the sign is 0 and the combination bits 01000 give the exponent's high bits 01 and a
  // leading digit 0. The next eight bits, 10001110, complete the exponent field to 398, and
  // subtracting the bias of 398 leaves 0. Leading zeros of the coefficient do not appear in the
  // text.
  return DecimalFloatText(DecodeDecimal64(0x2238000000000000 | declet));
}

// In 0x0A3 the bits 001 010 0 011 hold 1, 2 and 3 directly, the single 0 meaning that no digit is
// above 7. With an 8 or 9 that bit is 1 and others tell which digits are large. 0x0FF and 0x3FF
// both give 999, since some patterns are redundant.
TEST(DecimalFloat, DecletsDecodeByTheirIndicatorBits) {
  // One declet of each arrangement of large (8, 9) and small digits.
  const std::pair<uint32_t, const char*> cases[] = {
      {0x0A3, "123"}, {0x0A8, "128"}, {0x0BB, "193"}, {0x1AD, "923"}, {0x28F, "985"},
      {0x2AF, "949"}, {0x25F, "499"}, {0x0FF, "999"}, {0x3FF, "999"}, {0x000, "0"},
  };
  for (const auto& [declet, digits] : cases) EXPECT_EQ(CoefficientOfDeclet(declet), digits) << std::hex << declet;
}

// 1024 patterns stand for 1000 numbers, so 24 are repeats. A thousand different values with 999 as
// the largest, and none negative as the sign bit is clear, must be 0 to 999 without a gap.
TEST(DecimalFloat, EveryDecletIsThreeDigitsAndEveryNumberHasOne) {
  std::set<int> numbers;
  for (uint32_t declet = 0; declet < 1024; ++declet) {
    const std::string text = CoefficientOfDeclet(declet);
    ASSERT_LE(text.size(), 3u);
    numbers.insert(std::stoi(text));
  }
  EXPECT_EQ(numbers.size(), 1000u);
  EXPECT_EQ(*numbers.rbegin(), 999);
}

TEST(DecimalFloat, TakesTheFieldsApart) {
  // decimal64: sign, combination (exponent high bits and leading digit),
  // 8 more exponent bits; decimal128: 12 of them.
  const DecimalFloat big = DecodeDecimal64(0x77FCFF3FCFF3FCFF);
  // The combination bits of 0x77FC are 11101: the leading 11 announces a large digit, 10 are the
  // exponent's high bits and the final 1 makes the digit 9. With eight more ones the exponent
  // field is 767, and less the bias of 398 that is 369.
  EXPECT_FALSE(big.negative);
  EXPECT_EQ(big.digits, "9999999999999999");
  EXPECT_EQ(big.exponent, 369);
  // The low word comes first in the pair. The high word has just the sign set, so the exponent
  // field is 0 and the bias alone remains, -6176.
  const DecimalFloat tiny = DecodeDecimal128({1, 0x8000000000000000});
  EXPECT_TRUE(tiny.negative);
  EXPECT_EQ(tiny.digits, "1");
  EXPECT_EQ(tiny.exponent, -6176);
  const DecimalFloat one = DecodeDecimal128({1, 0x2208000000000000});
  EXPECT_EQ(one.digits, "1");
  EXPECT_EQ(one.exponent, 0);
  // A NaN's payload is its declets; the leading digit's bits do not count.
  const DecimalFloat payload = DecodeDecimal128({0x0A3, 0x7C00000000000000});
  EXPECT_EQ(payload.kind, DecimalFloat::Class::kQuietNaN);
  EXPECT_EQ(payload.digits, "123");
  EXPECT_EQ(DecodeDecimal64(0xFE000000000000A3).kind, DecimalFloat::Class::kSignalingNaN);
  EXPECT_EQ(DecimalFloatText(DecodeDecimal64(0xFE000000000000A3)), "-sNaN123");
  // Infinity whatever its other bits hold.
  EXPECT_EQ(DecimalFloatText(DecodeDecimal64(0x7A000000000000A3)), "Infinity");
}

TEST(DecimalFloat, TextKeepsEveryDigitAndTheExponent) {
  struct Case {
    bool negative;
    const char* digits;
    int32_t exponent;
    const char* text;
  };
  // Plain while the exponent is not positive and the leading digit is at
  // most six places after the point; scientific otherwise.
  const Case cases[] = {
      {false, "123", 0, "123"},        {true, "123", 0, "-123"},         {false, "123", 1, "1.23E+3"},
      {false, "123", 3, "1.23E+5"},    {false, "123", -1, "12.3"},       {false, "123", -5, "0.00123"},
      {false, "123", -10, "1.23E-8"},  {true, "123", -12, "-1.23E-10"},  {false, "0", 0, "0"},
      {false, "0", -2, "0.00"},        {false, "0", 2, "0E+2"},          {true, "0", 0, "-0"},
      {false, "5", -6, "0.000005"},    {false, "50", -7, "0.0000050"},   {false, "5", -7, "5E-7"},
      {true, "0", -6176, "-0E-6176"},  {false, "1000000000000000", 369, "1.000000000000000E+384"},
  };
  // The values are built by hand, so the text rules are tested apart from the decoding. 50 with
  // exponent -7 has its leading digit at the sixth place and stays plain as 0.0000050, while 5
  // with the same exponent has it at the seventh and becomes 5E-7.
  for (const Case& c : cases) {
    DecimalFloat value;
    value.negative = c.negative;
    value.digits = c.digits;
    value.exponent = c.exponent;
    EXPECT_EQ(DecimalFloatText(value), c.text) << c.digits << "E" << c.exponent;
  }
  DecimalFloat nan;
  nan.kind = DecimalFloat::Class::kQuietNaN;
  nan.digits = "";
  EXPECT_EQ(DecimalFloatText(nan), "NaN");
  nan.negative = true;
  nan.kind = DecimalFloat::Class::kSignalingNaN;
  nan.digits = "999999999999999999999999999999999";
  EXPECT_EQ(DecimalFloatText(nan), "-sNaN999999999999999999999999999999999");
}

TEST(Int128Text, EveryDigitOfEveryWidth) {
  struct Case {
    // Low word first, then the high one, in two's complement: {0, 1} is 2^64.
    WideBits value;
    int16_t scale;
    const char* text;
  };
  const uint64_t kAll = std::numeric_limits<uint64_t>::max();
  // A negative scale pads with zeros until a digit stands before the point, as -1 at scale -4
  // gives -0.0001; a positive one appends zeros, as 25 at scale 2 gives 2500. The minimum needs
  // care when its sign is taken off, since 2^127 does not fit the signed type.
  const Case cases[] = {
      {{0, 0}, 0, "0"},
      {{0, 0}, -3, "0.000"},
      {{1, 0}, 0, "1"},
      {{kAll, kAll}, 0, "-1"},
      {{kAll, kAll}, -4, "-0.0001"},
      {{0, uint64_t{1} << 63}, 0, "-170141183460469231731687303715884105728"},
      {{kAll, kAll >> 1}, 0, "170141183460469231731687303715884105727"},
      {{kAll, kAll >> 1}, -38, "1.70141183460469231731687303715884105727"},
      {{0, uint64_t{1} << 63}, -38, "-1.70141183460469231731687303715884105728"},
      {{0, 1}, 0, "18446744073709551616"},
      {{1000000000, 0}, -9, "1.000000000"},
      {{123456789, 0}, -12, "0.000123456789"},
      {{25, 0}, 2, "2500"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatInt128(c.value, c.scale), c.text) << c.text;
  // The minimum with a point goes as text; every other value bare.
  EXPECT_EQ(Int128Literal({0, uint64_t{1} << 63}, -4), "'-17014118346046923173168730371588410.5728'");
  EXPECT_EQ(Int128Literal({0, uint64_t{1} << 63}, 0), "-170141183460469231731687303715884105728");
  // One above the minimum is written bare at the same scale, which pins the quotes to the minimum
  // itself.
  EXPECT_EQ(Int128Literal({1, uint64_t{1} << 63}, -4), "-17014118346046923173168730371588410.5727");
}

// An offset's id is 1439 plus its minutes: 1769 is 1439 + 330, so +05:30, and 1244 is 1439 - 195,
// so -03:15. Offsets end at 14 hours either way, at 599 and 2279. Region ids run down from 65535
// to 64899, and the ids tried just outside these ranges have no name.
TEST(TimeZones, OffsetsAreCountedFromTheirIdAndRegionsNamedByTheList) {
  const std::pair<uint16_t, std::optional<std::string>> cases[] = {
      {1439, "+00:00"},         {1769, "+05:30"},         {1244, "-03:15"},
      {599, "-14:00"},          {2279, "+14:00"},         {598, std::nullopt},
      {2280, std::nullopt},     {0, std::nullopt},        {2878, std::nullopt},
      {3000, std::nullopt},     {65535, "GMT"},           {64909, "UTC"},
      {65091, "Europe/Berlin"}, {65361, "America/New_York"}, {64899, "America/Ciudad_Juarez"},
      {64898, std::nullopt},
  };
  for (const auto& [zone, name] : cases) EXPECT_EQ(TimeZoneName(zone), name) << zone;
  EXPECT_EQ(TimeZoneOffset(1769), 330);
  EXPECT_EQ(TimeZoneOffset(599), -840);
  EXPECT_EQ(TimeZoneOffset(65535), std::nullopt);
}

TEST(TimeZones, LiteralsKeepTheInstantAndTheZone) {
  // An hour in ten-thousandths of a second: 3600 * 10000.
  constexpr uint32_t kHour = 36000000;
  // Times go in as UTC and dates as days from 1858-11-17. 23:00 at +02:00 makes 25 hours, so the
  // clock shows 01:00 and a timestamp moves to the next day. Days -678575 and 2973483 are
  // 0001-01-01 and 9999-12-31; a wall time pushed beyond them by its offset gives NULL, as does a
  // time of 24 hours.
  const std::pair<std::string, std::string> cases[] = {
      // Offsets: the wall time, across midnight both ways.
      {TimeWithZoneLiteral(23 * kHour, 1439 + 120), "TIME '01:00:00 +02:00'"},
      {TimeWithZoneLiteral(1 * kHour + 5, 1439 - 120), "TIME '23:00:00.0005 -02:00'"},
      {TimestampWithZoneLiteral(0, 23 * kHour, 1439 + 120), "TIMESTAMP '1858-11-18 01:00:00 +02:00'"},
      {TimestampWithZoneLiteral(0, 1 * kHour, 1439 - 120), "TIMESTAMP '1858-11-16 23:00:00 -02:00'"},
      // Regions: the UTC instant moved into the zone.
      {TimestampWithZoneLiteral(60374, 12 * kHour, 65091),
       "TIMESTAMP '2024-03-05 12:00:00 UTC' AT TIME ZONE 'Europe/Berlin'"},
      {TimestampWithZoneLiteral(-678575, 0, 65535), "TIMESTAMP '0001-01-01 00:00:00 UTC' AT TIME ZONE 'GMT'"},
      // An unknown zone keeps the instant in UTC.
      {TimeWithZoneLiteral(kHour, 5000), "TIME '01:00:00 UTC'"},
      {TimestampWithZoneLiteral(60374, kHour, 64000), "TIMESTAMP '2024-03-05 01:00:00 UTC'"},
      // No literal holds these.
      {TimeWithZoneLiteral(24 * kHour, 1439), "NULL"},
      {TimestampWithZoneLiteral(0, 24 * kHour, 65535), "NULL"},
      {TimestampWithZoneLiteral(-678576, 0, 65535), "NULL"},
      {TimestampWithZoneLiteral(-678575, 0, 1439 - 60), "NULL"},
      {TimestampWithZoneLiteral(2973483, 23 * kHour, 1439 + 60), "NULL"},
  };
  for (const auto& [literal, expected] : cases) EXPECT_EQ(literal, expected);

  Value value;
  value.kind = Value::Kind::kTimestampWithZone;
  value.zone = 64000;
  // UnnamedTimeZone hands back an id that has no name, here 64000, and nothing for a named one or
  // for a value whose kind carries no zone, even when its zone field is filled.
  EXPECT_EQ(UnnamedTimeZone(value), 64000);
  value.zone = 65091;
  EXPECT_EQ(UnnamedTimeZone(value), std::nullopt);
  value.kind = Value::Kind::kInteger;
  value.zone = 64000;
  EXPECT_EQ(UnnamedTimeZone(value), std::nullopt);
}

TEST(Firebird4Types, CodesAreTheirTypesOnlyFromOds13) {
  struct Case {
    uint16_t fieldType;
    int16_t subType;
    SqlType type;
    const char* word;
  };
  const Case cases[] = {
      {24, 0, SQL_DECFLOAT16, "DECFLOAT(16)"},
      {25, 0, SQL_DECFLOAT34, "DECFLOAT(34)"},
      {26, 0, SQL_INT128, "INT128"},
      {26, 1, SQL_NUMERIC, "NUMERIC"},
      {26, 2, SQL_DECIMAL, "DECIMAL"},
      {28, 0, SQL_TIME_TZ, "TIME WITH TIME ZONE"},
      {29, 0, SQL_TIMESTAMP_TZ, "TIMESTAMP WITH TIME ZONE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SqlTypeOf(c.fieldType, c.subType, kFirebird4), c.type) << c.fieldType;
    // The same code and subtype under ODS 12 must not be taken for the new type.
    EXPECT_EQ(SqlTypeOf(c.fieldType, c.subType, kFirebird3), SQL_UNKNOWN) << c.fieldType;
    EXPECT_STREQ(FieldTypeName(static_cast<int16_t>(c.fieldType), c.subType), c.word);
    if (c.type != SQL_NUMERIC && c.type != SQL_DECIMAL) {
      EXPECT_STREQ(SqlTypeName(c.type), c.word);
    }
  }
  EXPECT_EQ(SqlTypeOf(26, 3, kFirebird4), SQL_UNKNOWN);
  // The scale is stored negative and written as a positive count of digits.
  EXPECT_EQ(ExactNumericType(26, 1, -4, 38), "NUMERIC(38, 4)");
  EXPECT_EQ(ExactNumericType(26, 2, -2, 20), "DECIMAL(20, 2)");
  EXPECT_EQ(ExactNumericType(26, 0, 0, 0), "INT128");
  // Without a stored precision, the storage's widest.
  EXPECT_EQ(ExactNumericType(26, 1, -38, 0), "NUMERIC(38, 38)");
}

}  // namespace
