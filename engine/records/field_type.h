// The types of stored values as the catalogue and the record formats name
// them, and the engine's SQL type of a column.
#pragma once

#include <cstdint>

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

// The row of a format item type, of a field type, of the engine's type of a
// column; nothing for a type without one (NUMERIC and DECIMAL are stored as
// integers of several widths).
const StoredType* StoredTypeOfItem(uint8_t itemType);
const StoredType* StoredTypeOfField(uint16_t fieldType);
const StoredType* StoredTypeOfSql(uint16_t sqlType);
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
