/*
 * Answers questions about a column's type by finding its row in stored_types::kRows and reading
 * one property from it. Field type codes are searched for row by row, while item types and SQL
 * types go through the header's index arrays. What a row cannot tell, the sub type's meaning and
 * the differences between file versions, is decided here.
 */
#include "records/field_type.h"

const StoredType* StoredTypeOfField(uint16_t fieldType) {
  // InterBase stores its BOOLEAN under another code.
  if (fieldType == field_type::kBoolean) fieldType = field_type::kFirebirdBoolean;
  // The array row carries field type 0, so without this test a 0 would be taken for an array.
  if (fieldType == 0) return nullptr;
  for (const StoredType& type : stored_types::kRows) {
    if (type.fieldType == fieldType) return &type;
  }
  return nullptr;
}

bool IsTextualType(uint16_t fieldType, int16_t subType) {
  constexpr int16_t kTextBlob = 1;
  // The blob row is marked as not textual, because only the sub type tells a text blob from a
  // binary one.
  if (fieldType == field_type::kBlob) return subType == kTextBlob;
  const StoredType* type = StoredTypeOfField(fieldType);
  return type != nullptr && type->textual;
}

SqlType SqlTypeOf(uint16_t fieldType, int16_t subType, const OdsVersion& ods) {
  const StoredType* type = StoredTypeOfField(fieldType);
  if (type == nullptr) return SQL_UNKNOWN;
  // Firebird 4 (ODS 13) brought these codes; elsewhere they mean nothing.
  if (type->itemType >= item_type::kDecimal64 && !(ods.IsFirebird() && ods.AtLeast(13))) return SQL_UNKNOWN;
  // Only types with exact digits read the sub type as NUMERIC or DECIMAL.
  if (type->exactDigits == 0) return type->sqlType;
  // The exact numerics share the sub types: 1 NUMERIC, 2 DECIMAL. The
  // narrow integers take any other sub type as none.
  if (subType == 1) return SQL_NUMERIC;
  if (subType == 2) return SQL_DECIMAL;
  // With sub type 5 a SMALLINT stays SMALLINT, but a 64-bit integer becomes SQL_UNKNOWN below.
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
  // The table's only BOOLEAN row holds Firebird's code, so InterBase's is chosen before the
  // lookup.
  if (itemType == item_type::kBoolean) return ods.IsFirebird() ? field_type::kFirebirdBoolean : field_type::kBoolean;
  const StoredType* type = StoredTypeOfItem(itemType);
  return type != nullptr ? type->fieldType : uint16_t{0};
}

uint16_t ItemLength(uint8_t itemType, uint16_t declared) {
  if (itemType == item_type::kText) return declared;
  // The two bytes are the length word: a VARCHAR declared as 10 takes 12.
  if (itemType == item_type::kVarying) return static_cast<uint16_t>(declared + 2);
  const StoredType* type = StoredTypeOfItem(itemType);
  return type != nullptr ? type->length : uint16_t{4};
}

uint32_t ItemAlignment(uint8_t itemType, const OdsVersion& ods) {
  const StoredType* type = StoredTypeOfItem(itemType);
  if (type == nullptr) return 4;
  // After a single 4-byte integer at offset 0, a double starts at 4 in such files and at 8 in
  // Firebird's from ODS 11 on.
  if (type->wordAlignedBeforeOds11 && !(ods.IsFirebird() && ods.AtLeast(11))) return 4;
  return type->alignment;
}
