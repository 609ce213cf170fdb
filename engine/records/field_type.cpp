#include "records/field_type.h"

#include <array>
#include <iterator>

namespace {

using Kind = Value::Kind;

// Every stored type once. Text, VARCHAR and arrays take no literal of their
// own kind: a text is written from its bytes, an array from its elements.
constexpr StoredType kStoredTypes[] = {
    // item type, field type, length, alignment, 4 before ODS 11, SQL type, word, value, digits, element, text
    {item_type::kText, field_type::kChar, 0, 1, false, SQL_CHAR, "CHAR", Kind::kText, 0, true, true},
    {item_type::kVarying, field_type::kVarchar, 0, 2, false, SQL_VARCHAR, "VARCHAR", Kind::kText, 0, true, true},
    {item_type::kShort, field_type::kSmallint, 2, 2, false, SQL_SMALLINT, "SMALLINT", Kind::kInteger, 4, true, false},
    {item_type::kLong, field_type::kInteger, 4, 4, false, SQL_INTEGER, "INTEGER", Kind::kInteger, 9, true, false},
    {item_type::kQuad, field_type::kQuad, 8, 4, false, SQL_UNKNOWN, "UNKNOWN", Kind::kInteger, 0, true, false},
    {item_type::kReal, field_type::kFloat, 4, 4, false, SQL_FLOAT, "FLOAT", Kind::kFloat, 0, true, false},
    {item_type::kDouble, field_type::kDouble, 8, 8, true, SQL_DOUBLE, "DOUBLE PRECISION", Kind::kDouble, 0, true,
     false},
    {item_type::kSqlDate, field_type::kDate, 4, 4, false, SQL_DATE, "DATE", Kind::kDate, 0, true, false},
    {item_type::kSqlTime, field_type::kTime, 4, 4, false, SQL_TIME, "TIME", Kind::kTime, 0, true, false},
    {item_type::kTimestamp, field_type::kTimestamp, 8, 8, true, SQL_TIMESTAMP, "TIMESTAMP", Kind::kTimestamp, 0, true,
     false},
    {item_type::kBlob, field_type::kBlob, 8, 8, true, SQL_BLOB, "BLOB", Kind::kBlob, 0, false, false},
    {item_type::kArray, 0, 8, 8, true, SQL_NONE, "UNKNOWN", Kind::kBlob, 0, false, false},
    {item_type::kInt64, field_type::kInt64, 8, 8, true, SQL_BIGINT, "BIGINT", Kind::kInteger, 18, true, false},
    {item_type::kBoolean, field_type::kFirebirdBoolean, 1, 1, false, SQL_BOOLEAN, "BOOLEAN", Kind::kBoolean, 0, true,
     false},
    {item_type::kDecimal64, field_type::kDecfloat16, 8, 8, false, SQL_DECFLOAT16, "DECFLOAT(16)", Kind::kDecimal64, 0,
     true, false},
    {item_type::kDecimal128, field_type::kDecfloat34, 16, 8, false, SQL_DECFLOAT34, "DECFLOAT(34)",
     Kind::kDecimal128, 0, true, false},
    {item_type::kInt128, field_type::kInt128, 16, 8, false, SQL_INT128, "INT128", Kind::kInt128, 38, true, false},
    // The time of day and a 16-bit zone id, padded to the time's alignment.
    {item_type::kSqlTimeWithZone, field_type::kTimeWithZone, 8, 4, false, SQL_TIME_TZ, "TIME WITH TIME ZONE",
     Kind::kTimeWithZone, 0, true, false},
    // Date, time of day and zone id, padded likewise.
    {item_type::kTimestampWithZone, field_type::kTimestampWithZone, 12, 4, false, SQL_TIMESTAMP_TZ,
     "TIMESTAMP WITH TIME ZONE", Kind::kTimestampWithZone, 0, true, false},
    // A C string argument of an external function; no record stores one.
    {item_type::kNone, field_type::kCstring, 0, 1, false, SQL_UNKNOWN, "CSTRING", Kind::kText, 0, false, false},
};

constexpr uint8_t kNoRow = 0xFF;
constexpr size_t kItemTypes = item_type::kTimestampWithZone + 1;
constexpr size_t kSqlTypes = SQL_TIMESTAMP_TZ + 1;

// Row numbers by item type and by SQL type, for the readers that look a
// type up once per value.
template <size_t N, typename Key>
constexpr std::array<uint8_t, N> RowsBy(Key key) {
  std::array<uint8_t, N> rows{};
  rows.fill(kNoRow);
  for (size_t i = 0; i < std::size(kStoredTypes); ++i) {
    const size_t at = key(kStoredTypes[i]);
    if (at != 0 && at < N) rows[at] = static_cast<uint8_t>(i);
  }
  return rows;
}

constexpr auto kRowOfItem = RowsBy<kItemTypes>([](const StoredType& type) { return size_t{type.itemType}; });
// The types the engine does not name (a quad, a CSTRING) share no row.
constexpr auto kRowOfSql = RowsBy<kSqlTypes>(
    [](const StoredType& type) { return type.sqlType == SQL_UNKNOWN ? size_t{0} : size_t{type.sqlType}; });

}  // namespace

const StoredType* StoredTypeOfItem(uint8_t itemType) {
  return itemType < kRowOfItem.size() && kRowOfItem[itemType] != kNoRow ? &kStoredTypes[kRowOfItem[itemType]]
                                                                        : nullptr;
}

const StoredType* StoredTypeOfSql(uint16_t sqlType) {
  return sqlType < kRowOfSql.size() && kRowOfSql[sqlType] != kNoRow ? &kStoredTypes[kRowOfSql[sqlType]] : nullptr;
}

const StoredType* StoredTypeOfField(uint16_t fieldType) {
  // InterBase stores its BOOLEAN under another code.
  if (fieldType == field_type::kBoolean) fieldType = field_type::kFirebirdBoolean;
  if (fieldType == 0) return nullptr;
  for (const StoredType& type : kStoredTypes) {
    if (type.fieldType == fieldType) return &type;
  }
  return nullptr;
}

bool IsTextualType(uint16_t fieldType, int16_t subType) {
  constexpr int16_t kTextBlob = 1;
  if (fieldType == field_type::kBlob) return subType == kTextBlob;
  const StoredType* type = StoredTypeOfField(fieldType);
  return type != nullptr && type->textual;
}

SqlType SqlTypeOf(uint16_t fieldType, int16_t subType, const OdsVersion& ods) {
  const StoredType* type = StoredTypeOfField(fieldType);
  if (type == nullptr) return SQL_UNKNOWN;
  // Firebird 4 (ODS 13) brought these codes; elsewhere they mean nothing.
  if (type->itemType >= item_type::kDecimal64 && !(ods.IsFirebird() && ods.AtLeast(13))) return SQL_UNKNOWN;
  if (type->exactDigits == 0) return type->sqlType;
  // The exact numerics share the sub types: 1 NUMERIC, 2 DECIMAL. The
  // narrow integers take any other sub type as none.
  if (subType == 1) return SQL_NUMERIC;
  if (subType == 2) return SQL_DECIMAL;
  if (type->length <= 4) return type->sqlType;
  if (subType != 0) return SQL_UNKNOWN;
  return type->itemType == item_type::kInt64 && !ods.IsFirebird() ? SQL_NUMERIC : type->sqlType;
}

const char* SqlTypeName(uint16_t sqlType) {
  if (sqlType == SQL_NUMERIC) return "NUMERIC";
  if (sqlType == SQL_DECIMAL) return "DECIMAL";
  const StoredType* type = StoredTypeOfSql(sqlType);
  return type != nullptr ? type->sqlName : "UNKNOWN";
}

uint8_t ItemTypeOf(uint16_t fieldType) {
  const StoredType* type = StoredTypeOfField(fieldType);
  return type != nullptr ? type->itemType : uint8_t{item_type::kNone};
}

uint16_t FieldTypeOfItem(uint8_t itemType, const OdsVersion& ods) {
  if (itemType == item_type::kBoolean) return ods.IsFirebird() ? field_type::kFirebirdBoolean : field_type::kBoolean;
  const StoredType* type = StoredTypeOfItem(itemType);
  return type != nullptr ? type->fieldType : uint16_t{0};
}

uint16_t ItemLength(uint8_t itemType, uint16_t declared) {
  if (itemType == item_type::kText) return declared;
  if (itemType == item_type::kVarying) return static_cast<uint16_t>(declared + 2);
  const StoredType* type = StoredTypeOfItem(itemType);
  return type != nullptr ? type->length : uint16_t{4};
}

uint32_t ItemAlignment(uint8_t itemType, const OdsVersion& ods) {
  const StoredType* type = StoredTypeOfItem(itemType);
  if (type == nullptr) return 4;
  if (type->wordAlignedBeforeOds11 && !(ods.IsFirebird() && ods.AtLeast(11))) return 4;
  return type->alignment;
}
