/*
 * Turns the type codes of field descriptors into SQL types and byte sizes, and from the sizes lays
 * out built-in records. A descriptor is filled by MakeField, classified by SetSqlType and, once a
 * record's descriptors all have their types and lengths, placed by ComputeFieldOffsets. The file
 * type and ODS version come from the shared run state, which has to be set before that.
 */
#include "records/sql_type.h"

#include <cstring>

#include "records/bounded_text.h"
#include "run/run_state.h"

namespace {

constexpr uint8_t kFirebirdFlag = 0x80;
constexpr uint16_t kNullFlagBytes = 4;

bool IsFirebird() { return TheRunState().OdsVersion.type == kFirebirdFlag; }

// Rounds up to a multiple: 5 to 4 gives (5 + 3) / 4 * 4 = 8, and 8 stays 8. The result is cut to
// 16 bits.
uint16_t RoundUp(uint32_t value, uint32_t to) {
  return static_cast<uint16_t>((value + to - 1) / to * to);
}

}  // namespace

// kQuad is left out although it takes 8 bytes too: it stays on a 4-byte boundary.
bool NeedsEightByteAlignment(uint16_t fieldType) {
  const OdsVersion& ods = TheRunState().OdsVersion;
  if (ods.type != kFirebirdFlag || ods.major < 11) return false;
  return fieldType == field_type::kBlob || fieldType == field_type::kDouble ||
         fieldType == field_type::kInt64 || fieldType == field_type::kTimestamp;
}

FieldDescriptor& MakeField(FieldDescriptor& field, const char* name, uint16_t sqlType,
                           uint16_t fieldType, int16_t subType, uint16_t length) {
  // Clears the offset and the computed mark as well, so a field counts as stored until its caller
  // says otherwise.
  std::memset(&field, 0, sizeof field);
  if (name != nullptr) {
    CopyBoundedText(field.name, name);
  }
  field.sqlType = sqlType;
  field.fieldType = fieldType;
  field.subType = subType;
  field.length = length;
  return field;
}

uint16_t FieldByteSize(const FieldDescriptor& field) {
  switch (field.fieldType) {
    case field_type::kSmallint: return 2;
    case field_type::kQuad:
    case field_type::kInt64:
    case field_type::kDouble:
    case field_type::kTimestamp:
    case field_type::kBlob: return 8;
    case field_type::kChar:
    case field_type::kVarchar: return field.length;
    case field_type::kBoolean:
    case field_type::kFirebirdBoolean: return 1;
    // Among the codes that end here are kInteger, kFloat, kDate and kTime; an unknown code also
    // counts as 4 bytes.
    default: return 4;
  }
}

void SetSqlType(FieldDescriptor& field) {
  const int16_t sub = field.subType;
  switch (field.fieldType) {
    case field_type::kChar: field.sqlType = SQL_CHAR; return;
    case field_type::kSmallint:
    case field_type::kInteger:
      if (sub == 1) field.sqlType = SQL_NUMERIC;
      else if (sub == 2) field.sqlType = SQL_DECIMAL;
      else field.sqlType = field.fieldType == field_type::kSmallint ? SQL_SMALLINT : SQL_INTEGER;
      return;
    case field_type::kInt64:
      // Unlike the narrower integers, which fall back to their plain type, a sub type other than
      // 0, 1 or 2 makes this one unknown.
      if (sub == 1) field.sqlType = SQL_NUMERIC;
      else if (sub == 2) field.sqlType = SQL_DECIMAL;
      else if (sub == 0) field.sqlType = IsFirebird() ? SQL_BIGINT : SQL_NUMERIC;
      else field.sqlType = SQL_UNKNOWN;
      return;
    case field_type::kFloat: field.sqlType = SQL_FLOAT; return;
    case field_type::kDouble: field.sqlType = SQL_DOUBLE; return;
    case field_type::kDate: field.sqlType = SQL_DATE; return;
    case field_type::kTime: field.sqlType = SQL_TIME; return;
    case field_type::kTimestamp: field.sqlType = SQL_TIMESTAMP; return;
    case field_type::kVarchar: field.sqlType = SQL_VARCHAR; return;
    case field_type::kBlob: field.sqlType = SQL_BLOB; return;
    case field_type::kBoolean:
    case field_type::kFirebirdBoolean: field.sqlType = SQL_BOOLEAN; return;
    default: field.sqlType = SQL_UNKNOWN; return;
  }
}

const char* SqlTypeName(uint16_t sqlType) {
  // Indexed by the SQL type's number, so the order must follow the SQL_ constants, with
  // SQL_UNKNOWN the last.
  static const char* const kNames[] = {"UNKNOWN", "CHAR",    "SMALLINT", "INTEGER",   "FLOAT",
                                       "DOUBLE PRECISION",   "NUMERIC",  "DECIMAL",   "DATE",
                                       "TIME",    "TIMESTAMP", "VARCHAR", "BLOB",      "BOOLEAN",
                                       "BIGINT",  "UNKNOWN"};
  return sqlType <= SQL_UNKNOWN ? kNames[sqlType] : "UNKNOWN";
}

bool ComputeFieldOffsets(FieldDescriptor* fields, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    if (i > 0 && TheRunState().IsCancelled()) return false;
    FieldDescriptor& field = fields[i];
    uint32_t offset = 0;
    if (i > 0) {
      const FieldDescriptor& previous = fields[i - 1];
      if (field.computed != 0) {
        field.offset = previous.offset;
        continue;
      }
      offset = previous.offset + FieldByteSize(previous);
      // FieldByteSize leaves out the length word, so it is added here.
      if (previous.fieldType == field_type::kVarchar) offset += 2;
    }
    if (field.fieldType == field_type::kSmallint || field.fieldType == field_type::kVarchar) {
      offset = RoundUp(offset, 2);
    } else if (field.fieldType != field_type::kChar) {
      offset = RoundUp(offset, 4);
    }
    // The null flags come first, so 8-byte alignment counts from 4 bytes
    // before the first field.
    if (NeedsEightByteAlignment(field.fieldType)) {
      // After two integers at 0 and 4 a double would start at 8; 8 + 4 rounds up to 16, so it goes
      // to 12, which is byte 16 of the record.
      offset = RoundUp(offset + kNullFlagBytes, 8) - kNullFlagBytes;
    }
    field.offset = static_cast<uint16_t>(offset);
  }
  return true;
}
