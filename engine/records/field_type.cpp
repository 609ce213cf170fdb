/*
 * Translates between the type codes of the catalogue, the SQL types shown to users and the item
 * types of record formats, and gives the stored length and alignment of an item. The functions
 * keep no state; where the answer depends on the server that wrote the database, the caller passes
 * its ODS version. Codes without a counterpart come back as SQL_UNKNOWN, kNone or 0, not as an
 * error. ItemLength and ItemAlignment instead fall back to 4, so they cannot be used to tell
 * whether a type is known.
 */
#include "records/field_type.h"

namespace {

// The exact numerics share the sub types: 1 NUMERIC, 2 DECIMAL.
SqlType ExactNumeric(int16_t subType, SqlType plain) {
  if (subType == 1) return SQL_NUMERIC;
  if (subType == 2) return SQL_DECIMAL;
  // A sub type other than 0, 1 or 2 makes the whole type unknown, whatever the plain type is.
  return subType == 0 ? plain : SQL_UNKNOWN;
}

}  // namespace

SqlType SqlTypeOf(uint16_t fieldType, int16_t subType, const OdsVersion& ods) {
  // The types tested with this flag count only for Firebird from ODS 13 on; elsewhere the same
  // code is reported as unknown.
  const bool firebird4 = ods.IsFirebird() && ods.AtLeast(13);
  switch (fieldType) {
    case field_type::kChar: return SQL_CHAR;
    case field_type::kSmallint:
    case field_type::kInteger:
      // Here, unlike in ExactNumeric, an unexpected sub type is ignored: an INTEGER of sub type 5
      // stays SQL_INTEGER, while an INT64 of sub type 5 becomes SQL_UNKNOWN.
      if (subType == 1) return SQL_NUMERIC;
      if (subType == 2) return SQL_DECIMAL;
      return fieldType == field_type::kSmallint ? SQL_SMALLINT : SQL_INTEGER;
    // Without a sub type, a 64-bit integer is a BIGINT in Firebird and a NUMERIC in other
    // databases.
    case field_type::kInt64: return ExactNumeric(subType, ods.IsFirebird() ? SQL_BIGINT : SQL_NUMERIC);
    case field_type::kFloat: return SQL_FLOAT;
    case field_type::kDouble: return SQL_DOUBLE;
    case field_type::kDate: return SQL_DATE;
    case field_type::kTime: return SQL_TIME;
    case field_type::kTimestamp: return SQL_TIMESTAMP;
    case field_type::kVarchar: return SQL_VARCHAR;
    case field_type::kBlob: return SQL_BLOB;
    case field_type::kBoolean:
    case field_type::kFirebirdBoolean: return SQL_BOOLEAN;
    case field_type::kInt128: return firebird4 ? ExactNumeric(subType, SQL_INT128) : SQL_UNKNOWN;
    case field_type::kDecfloat16: return firebird4 ? SQL_DECFLOAT16 : SQL_UNKNOWN;
    case field_type::kDecfloat34: return firebird4 ? SQL_DECFLOAT34 : SQL_UNKNOWN;
    case field_type::kTimeWithZone: return firebird4 ? SQL_TIME_TZ : SQL_UNKNOWN;
    case field_type::kTimestampWithZone: return firebird4 ? SQL_TIMESTAMP_TZ : SQL_UNKNOWN;
    default: return SQL_UNKNOWN;
  }
}

const char* SqlTypeName(uint16_t sqlType) {
  // The SQL type's number is the index, so the order must follow that numbering, and the second
  // UNKNOWN holds place 15 to keep INT128 at 16. Numbers from 21 up are caught by the size test.
  static const char* const kNames[] = {
      "UNKNOWN", "CHAR",    "SMALLINT", "INTEGER",      "FLOAT",        "DOUBLE PRECISION",    "NUMERIC",
      "DECIMAL", "DATE",    "TIME",     "TIMESTAMP",    "VARCHAR",      "BLOB",                "BOOLEAN",
      "BIGINT",  "UNKNOWN", "INT128",   "DECFLOAT(16)", "DECFLOAT(34)", "TIME WITH TIME ZONE", "TIMESTAMP WITH TIME ZONE"};
  return sqlType < sizeof kNames / sizeof kNames[0] ? kNames[sqlType] : "UNKNOWN";
}

uint8_t ItemTypeOf(uint16_t fieldType) {
  using namespace item_type;
  switch (fieldType) {
    case field_type::kChar: return kText;
    case field_type::kVarchar: return kVarying;
    case field_type::kSmallint: return kShort;
    case field_type::kInteger: return kLong;
    case field_type::kQuad: return kQuad;
    case field_type::kFloat: return kReal;
    case field_type::kDouble: return kDouble;
    case field_type::kDate: return kSqlDate;
    case field_type::kTime: return kSqlTime;
    case field_type::kTimestamp: return kTimestamp;
    case field_type::kBlob: return kBlob;
    case field_type::kInt64: return kInt64;
    case field_type::kBoolean:
    // Both boolean codes become one item type, so the way back in FieldTypeOfItem needs the ODS
    // version to choose between them.
    case field_type::kFirebirdBoolean: return kBoolean;
    case field_type::kDecfloat16: return kDecimal64;
    case field_type::kDecfloat34: return kDecimal128;
    case field_type::kInt128: return kInt128;
    case field_type::kTimeWithZone: return kSqlTimeWithZone;
    case field_type::kTimestampWithZone: return kTimestampWithZone;
    default: return kNone;
  }
}

uint16_t FieldTypeOfItem(uint8_t itemType, const OdsVersion& ods) {
  using namespace item_type;
  switch (itemType) {
    case kText: return field_type::kChar;
    case kVarying: return field_type::kVarchar;
    case kShort: return field_type::kSmallint;
    case kLong: return field_type::kInteger;
    case kQuad: return field_type::kQuad;
    case kReal: return field_type::kFloat;
    case kDouble: return field_type::kDouble;
    case kSqlDate: return field_type::kDate;
    case kSqlTime: return field_type::kTime;
    case kTimestamp: return field_type::kTimestamp;
    case kBlob: return field_type::kBlob;
    case kInt64: return field_type::kInt64;
    case kBoolean: return ods.IsFirebird() ? field_type::kFirebirdBoolean : field_type::kBoolean;
    case kDecimal64: return field_type::kDecfloat16;
    case kDecimal128: return field_type::kDecfloat34;
    case kInt128: return field_type::kInt128;
    case kSqlTimeWithZone: return field_type::kTimeWithZone;
    case kTimestampWithZone: return field_type::kTimestampWithZone;
    // Array items end here too, as they have no field type of their own in this mapping.
    default: return 0;
  }
}

uint16_t ItemLength(uint8_t itemType, uint16_t declared) {
  using namespace item_type;
  switch (itemType) {
    case kText: return declared;
    // A VARCHAR is stored with a 2-byte length word in front: 10 declared bytes take 12. The
    // declared length must leave room for those 2 bytes within 16 bits.
    case kVarying: return static_cast<uint16_t>(declared + 2);
    case kShort: return 2;
    case kBoolean: return 1;
    case kQuad:
    case kDouble:
    case kTimestamp:
    case kBlob:
    case kArray:
    case kInt64:
    case kDecimal64: return 8;
    // The time of day and a 16-bit zone id, padded to the time's alignment.
    case kSqlTimeWithZone: return 8;
    // Date, time of day and zone id, padded likewise.
    case kTimestampWithZone: return 12;
    case kDecimal128:
    case kInt128: return 16;
    // The 4-byte types, such as kLong, kReal, kSqlDate and kSqlTime, share this answer with codes
    // that are not known.
    default: return 4;
  }
}

uint32_t ItemAlignment(uint8_t itemType, const OdsVersion& ods) {
  using namespace item_type;
  switch (itemType) {
    case kText:
    case kBoolean: return 1;
    case kVarying:
    case kShort: return 2;
    // Firebird aligns 8-byte values on 8 bytes from ODS 11 on.
    case kDouble:
    case kTimestamp:
    case kBlob:
    case kArray:
    // The ODS version decides where such a value may start: after 12 bytes of other data a DOUBLE
    // can begin at 12 under 4-byte alignment, but only at 16 under 8-byte alignment.
    case kInt64: return ods.IsFirebird() && ods.AtLeast(11) ? 8 : 4;
    // Only Firebird 4 stores these: the wide numbers on 8 bytes, the zoned
    // times on their time's (or date's) 4.
    case kDecimal64:
    case kDecimal128:
    case kInt128: return 8;
    // kQuad falls here as well: it is 8 bytes long but needs only 4-byte alignment, so alignment
    // cannot be derived from ItemLength.
    default: return 4;
  }
}
