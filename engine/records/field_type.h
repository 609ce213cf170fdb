// The types of stored values as the catalogue and the record formats name
// them, and the engine's SQL type of a column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "pages/ods_version.h"
#include "records/value.h"

// Field type codes of RDB$FIELD_TYPE.
namespace field_type {
constexpr uint16_t kSmallint = 7;
constexpr uint16_t kInteger = 8;
constexpr uint16_t kQuad = 9;
constexpr uint16_t kFloat = 10;
constexpr uint16_t kDate = 12;
constexpr uint16_t kTime = 13;
constexpr uint16_t kChar = 14;
constexpr uint16_t kInt64 = 16;
constexpr uint16_t kBoolean = 17;
// Firebird 3 stores BOOLEAN under its own code.
constexpr uint16_t kFirebirdBoolean = 23;
// Firebird 4 (ODS 13) on: DECFLOAT(16), DECFLOAT(34), INT128 (NUMERIC and
// DECIMAL of 19 to 38 digits too) and the types WITH TIME ZONE.
constexpr uint16_t kDecfloat16 = 24;
constexpr uint16_t kDecfloat34 = 25;
constexpr uint16_t kInt128 = 26;
constexpr uint16_t kDouble = 27;
constexpr uint16_t kTimeWithZone = 28;
constexpr uint16_t kTimestampWithZone = 29;
constexpr uint16_t kTimestamp = 35;
constexpr uint16_t kVarchar = 37;
constexpr uint16_t kCstring = 40;
constexpr uint16_t kBlob = 261;
}  // namespace field_type

// Data types of record format items, as the server writes them.
namespace item_type {
enum : uint8_t {
  kNone = 0,
  kText = 1,
  kVarying = 3,
  kShort = 8,
  kLong = 9,
  kQuad = 10,
  kReal = 11,
  kDouble = 12,
  kSqlDate = 14,
  kSqlTime = 15,
  kTimestamp = 16,
  kBlob = 17,
  kArray = 18,
  kInt64 = 19,
  kBoolean = 21,
  // Firebird 4 on.
  kDecimal64 = 22,
  kDecimal128 = 23,
  kInt128 = 24,
  kSqlTimeWithZone = 25,
  kTimestampWithZone = 26,
};
}  // namespace item_type

// The engine's class of a column: decides which SQL word names its type and
// how its values are written.
enum SqlType : uint16_t {
  SQL_NONE = 0,  // a column whose domain is lost
  SQL_CHAR = 1,
  SQL_SMALLINT = 2,
  SQL_INTEGER = 3,
  SQL_FLOAT = 4,
  SQL_DOUBLE = 5,
  SQL_NUMERIC = 6,
  SQL_DECIMAL = 7,
  SQL_DATE = 8,
  SQL_TIME = 9,
  SQL_TIMESTAMP = 10,
  SQL_VARCHAR = 11,
  SQL_BLOB = 12,
  SQL_BOOLEAN = 13,
  SQL_BIGINT = 14,
  SQL_UNKNOWN = 15,
  SQL_INT128 = 16,
  SQL_DECFLOAT16 = 17,
  SQL_DECFLOAT34 = 18,
  SQL_TIME_TZ = 19,
  SQL_TIMESTAMP_TZ = 20,
};

// What the engine knows of one stored type, one row per format item type
// (and the CSTRING no record stores). A value sits in a record at its
// item's offset, which is a multiple of its alignment, and takes its fixed
// length there; a text takes its declared length, a VARCHAR a 16-bit
// length word and then its declared length. Arrays and blobs keep an 8-byte
// blob id in the record.
struct StoredType {
  uint8_t itemType = item_type::kNone;
  uint16_t fieldType = 0;  // 0: no column type stores values as this item
  uint16_t length = 0;     // bytes in a record; 0: the declared length
  uint8_t alignment = 1;
  // Aligned on 4 bytes only, not on its 8, where the file is older than
  // Firebird's ODS 11.
  bool wordAlignedBeforeOds11 = false;
  // The engine's type of a column of it without a sub type, and its word.
  SqlType sqlType = SQL_UNKNOWN;
  const char* sqlName = "UNKNOWN";
  // What a decoded value of it is, which decides the literal it is written as.
  Value::Kind valueKind = Value::Kind::kInteger;
  // Digits an exact numeric (NUMERIC, DECIMAL) stored as it holds at most; 0
  // for a type that stores none.
  int16_t exactDigits = 0;
  bool arrayElement = false;
  // Takes a character set and a collation.
  bool textual = false;
};

namespace stored_types {

// Every stored type once. Text, VARCHAR and arrays take no literal of their
// own kind: a text is written from its bytes, an array from its elements.
inline constexpr StoredType kRows[] = {
    // item type, field type, length, alignment, 4 before ODS 11, SQL type, word, value, digits, element, text
    {item_type::kText, field_type::kChar, 0, 1, false, SQL_CHAR, "CHAR", Value::Kind::kText, 0, true, true},
    {item_type::kVarying, field_type::kVarchar, 0, 2, false, SQL_VARCHAR, "VARCHAR", Value::Kind::kText, 0, true, true},
    {item_type::kShort, field_type::kSmallint, 2, 2, false, SQL_SMALLINT, "SMALLINT", Value::Kind::kInteger, 4, true, false},
    {item_type::kLong, field_type::kInteger, 4, 4, false, SQL_INTEGER, "INTEGER", Value::Kind::kInteger, 9, true, false},
    {item_type::kQuad, field_type::kQuad, 8, 4, false, SQL_UNKNOWN, "UNKNOWN", Value::Kind::kInteger, 0, true, false},
    {item_type::kReal, field_type::kFloat, 4, 4, false, SQL_FLOAT, "FLOAT", Value::Kind::kFloat, 0, true, false},
    {item_type::kDouble, field_type::kDouble, 8, 8, true, SQL_DOUBLE, "DOUBLE PRECISION", Value::Kind::kDouble, 0, true,
     false},
    {item_type::kSqlDate, field_type::kDate, 4, 4, false, SQL_DATE, "DATE", Value::Kind::kDate, 0, true, false},
    {item_type::kSqlTime, field_type::kTime, 4, 4, false, SQL_TIME, "TIME", Value::Kind::kTime, 0, true, false},
    {item_type::kTimestamp, field_type::kTimestamp, 8, 8, true, SQL_TIMESTAMP, "TIMESTAMP", Value::Kind::kTimestamp, 0, true,
     false},
    {item_type::kBlob, field_type::kBlob, 8, 8, true, SQL_BLOB, "BLOB", Value::Kind::kBlob, 0, false, false},
    {item_type::kArray, 0, 8, 8, true, SQL_NONE, "UNKNOWN", Value::Kind::kBlob, 0, false, false},
    {item_type::kInt64, field_type::kInt64, 8, 8, true, SQL_BIGINT, "BIGINT", Value::Kind::kInteger, 18, true, false},
    {item_type::kBoolean, field_type::kFirebirdBoolean, 1, 1, false, SQL_BOOLEAN, "BOOLEAN", Value::Kind::kBoolean, 0, true,
     false},
    {item_type::kDecimal64, field_type::kDecfloat16, 8, 8, false, SQL_DECFLOAT16, "DECFLOAT(16)", Value::Kind::kDecimal64, 0,
     true, false},
    {item_type::kDecimal128, field_type::kDecfloat34, 16, 8, false, SQL_DECFLOAT34, "DECFLOAT(34)",
     Value::Kind::kDecimal128, 0, true, false},
    {item_type::kInt128, field_type::kInt128, 16, 8, false, SQL_INT128, "INT128", Value::Kind::kInt128, 38, true, false},
    // The time of day and a 16-bit zone id, padded to the time's alignment.
    {item_type::kSqlTimeWithZone, field_type::kTimeWithZone, 8, 4, false, SQL_TIME_TZ, "TIME WITH TIME ZONE",
     Value::Kind::kTimeWithZone, 0, true, false},
    // Date, time of day and zone id, padded likewise.
    {item_type::kTimestampWithZone, field_type::kTimestampWithZone, 12, 4, false, SQL_TIMESTAMP_TZ,
     "TIMESTAMP WITH TIME ZONE", Value::Kind::kTimestampWithZone, 0, true, false},
    // A C string argument of an external function; no record stores one.
    {item_type::kNone, field_type::kCstring, 0, 1, false, SQL_UNKNOWN, "CSTRING", Value::Kind::kText, 0, false, false},
};

inline constexpr uint8_t kNoRow = 0xFF;
inline constexpr size_t kItemTypes = item_type::kTimestampWithZone + 1;
inline constexpr size_t kSqlTypes = SQL_TIMESTAMP_TZ + 1;

// Row numbers by item type and by SQL type, for the readers that look a
// type up once per value.
template <size_t N, typename Key>
constexpr std::array<uint8_t, N> RowsBy(Key key) {
  std::array<uint8_t, N> rows{};
  rows.fill(kNoRow);
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const size_t at = key(kRows[i]);
    if (at != 0 && at < N) rows[at] = static_cast<uint8_t>(i);
  }
  return rows;
}

inline constexpr auto kRowOfItem = RowsBy<kItemTypes>([](const StoredType& type) { return size_t{type.itemType}; });
// The types the engine does not name (a quad, a CSTRING) share no row.
inline constexpr auto kRowOfSql = RowsBy<kSqlTypes>(
    [](const StoredType& type) { return type.sqlType == SQL_UNKNOWN ? size_t{0} : size_t{type.sqlType}; });

}  // namespace stored_types

// The row of a format item type, of a field type, of the engine's type of a
// column; nothing for a type without one (NUMERIC and DECIMAL are stored as
// integers of several widths). The readers of every value look a type up
// by the first two, so those are at hand here.
inline const StoredType* StoredTypeOfItem(uint8_t itemType) {
  using namespace stored_types;
  return itemType < kRowOfItem.size() && kRowOfItem[itemType] != kNoRow ? &kRows[kRowOfItem[itemType]] : nullptr;
}
inline const StoredType* StoredTypeOfSql(uint16_t sqlType) {
  using namespace stored_types;
  return sqlType < kRowOfSql.size() && kRowOfSql[sqlType] != kNoRow ? &kRows[kRowOfSql[sqlType]] : nullptr;
}
const StoredType* StoredTypeOfField(uint16_t fieldType);
// Bytes a value of a fixed-width item type takes; 0 for a text's, which its
// declaration gives, and for a type without a row. Known while compiling.
constexpr uint16_t StoredLength(uint8_t itemType) {
  using namespace stored_types;
  return itemType < kRowOfItem.size() && kRowOfItem[itemType] != kNoRow ? kRows[kRowOfItem[itemType]].length : 0;
}
// Whether a column of this field type and sub type is text: CHAR, VARCHAR
// or a text blob.
bool IsTextualType(uint16_t fieldType, int16_t subType);

// The SQL type of a column of this field type and sub type. A 64-bit
// integer without a sub type is a BIGINT in Firebird, a NUMERIC in InterBase.
// The Firebird 4 codes mean their types only in Firebird files of ODS 13 on.
SqlType SqlTypeOf(uint16_t fieldType, int16_t subType, const OdsVersion& ods);
// The type word the scripts write for an SQL type; "UNKNOWN" outside 1..20.
const char* SqlTypeName(uint16_t sqlType);

// The format item type that stores values of a field type; kNone for a type
// no record stores.
uint8_t ItemTypeOf(uint16_t fieldType);
// The field type that stores values as a format item of this type; 0 for an
// item type no column type stores (an array's, whose elements it does not
// name).
uint16_t FieldTypeOfItem(uint8_t itemType, const OdsVersion& ods);
// Bytes a value of the item type takes in a record, a VARCHAR's length word
// included; declared is the declared length of a text.
uint16_t ItemLength(uint8_t itemType, uint16_t declared);
// The boundary a value of the item type starts on in a record.
uint32_t ItemAlignment(uint8_t itemType, const OdsVersion& ods);
