// The type of a domain as CREATE DOMAIN and parameter lists write it.
#include <string>

#include "catalogue/exact_numeric_type.h"
#include "catalogue/field_type_name.h"
#include "catalogue/find_by_name.h"
#include "catalogue/system_tables.h"
#include "database/database.h"
#include "logger/logger.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/sql_name.h"

namespace {

constexpr uint32_t kComputedSourceField = 5;
constexpr int16_t kChar = 14;
constexpr int16_t kVarchar = 37;
constexpr int16_t kCstring = 40;
constexpr int16_t kBlob = 261;
constexpr int16_t kTextBlob = 1;

}  // namespace

int32_t CRdbFIELDS::GetDomainType(const char* domainName, std::string& output, CDatabase& database) {
  if (domainName != nullptr && FindByName(*this, domainName) < 0) {
    Log().Error("Can't find field '%s' in RDB$FIELDS table!", domainName);
    return -1;
  }
  const std::string computed = ReadBlobText(*this, kComputedSourceField);
  if (!computed.empty()) {
    output = std::string(domainName != nullptr ? domainName : "") + " " + computed;
    return 0;
  }

  std::string word = FieldTypeName(RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE);
  std::string size;
  if (auto exact = ExactNumericType(RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE, RDB$FIELD_SCALE, RDB$FIELD_PRECISION)) {
    word = *exact;
  } else if (RDB$FIELD_TYPE == kBlob) {
    // The server takes a character set only after this form of BLOB.
    size = "SUB_TYPE " + std::to_string(RDB$FIELD_SUB_TYPE) + " SEGMENT SIZE " +
           std::to_string(RDB$SEGMENT_LENGTH) + " ";
  } else if (RDB$FIELD_TYPE == kChar || RDB$FIELD_TYPE == kVarchar) {
    // The declared length counts characters; the byte length of a
    // multi-byte set would declare a wider domain, or one the server refuses.
    const int16_t characters = RDB$CHARACTER_LENGTH > 0 ? RDB$CHARACTER_LENGTH : RDB$FIELD_LENGTH;
    size = "(" + std::to_string(characters) + ") ";
  } else if (RDB$FIELD_TYPE == kCstring) {
    size = "(" + std::to_string(RDB$FIELD_LENGTH) + ") ";
  }

  std::string bounds;
  database.m_RDB$FIELD_DIMENSIONS.GetDimensions(domainName != nullptr ? domainName : RDB$FIELD_NAME,
                                                 RDB$DIMENSIONS, bounds);

  std::string characterSet;
  const bool text = RDB$FIELD_TYPE == kChar || RDB$FIELD_TYPE == kVarchar ||
                    (RDB$FIELD_TYPE == kBlob && RDB$FIELD_SUB_TYPE == kTextBlob);
  if (text) {
    if (const auto* set = database.m_RDB$CHARACTER_SETS.FindRowByKey(RDB$CHARACTER_SET_ID)) {
      characterSet = "CHARACTER SET " + SqlName(set->RDB$CHARACTER_SET_NAME);
    }
  }
  output = word + " " + size + " " + bounds + " " + characterSet;
  return 0;
}
