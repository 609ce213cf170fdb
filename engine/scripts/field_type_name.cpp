/*
 * Maps field type codes, together with sub type and character set, to the SQL words that declare
 * them.
 */
#include "scripts/field_type_name.h"

#include "catalogue/character_set_ids.h"
#include "records/field_type.h"

const char* FieldTypeName(int16_t fieldType, int16_t subType) {
  const StoredType* type = StoredTypeOfField(static_cast<uint16_t>(fieldType));
  if (type == nullptr) return "UNKNOWN";
  // The sub type is read this way only for types with exact digits; on a CHAR or VARCHAR, 1 can
  // mark a binary string instead.
  if (type->exactDigits > 0 && subType == 1) return "NUMERIC";
  if (type->exactDigits > 0 && subType == 2) return "DECIMAL";
  return type->sqlName;
}

namespace {
constexpr int16_t kBinarySubType = 1;
}  // namespace

bool IsBinaryString(int16_t fieldType, int16_t subType, int16_t characterSetId) {
  return (fieldType == field_type::kChar || fieldType == field_type::kVarchar) && subType == kBinarySubType &&
         characterSetId == character_set::kOctets;
}

const char* BinaryStringName(int16_t fieldType) { return fieldType == field_type::kChar ? "BINARY" : "VARBINARY"; }
