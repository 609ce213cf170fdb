#include "scripts/domain_type.h"

#include <cstdio>
#include <vector>

#include "records/field_type.h"
#include "scripts/exact_numeric_type.h"
#include "scripts/field_type_name.h"
#include "scripts/sql_name.h"
#include "scripts/blr_decompiler.h"
#include "scripts/usable_stored_text.h"

namespace {

constexpr int16_t kTextBlob = 1;

// "[lower:upper, ...]" of an array domain, five digits each; empty when
// RDB$FIELD_DIMENSIONS holds none of its bounds.
std::string Bounds(const Catalogue& catalogue, const CRdbFIELDS& domain) {
  const int16_t dimensions = domain.RDB$DIMENSIONS;
  if (dimensions <= 0) return {};
  std::vector<std::string> bounds(static_cast<size_t>(dimensions));
  bool found = false;
  for (const CRdbFIELD_DIMENSIONS* row : catalogue.Dimensions(domain.RDB$FIELD_NAME)) {
    if (row->RDB$DIMENSION < 0 || row->RDB$DIMENSION >= dimensions) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%5.5d:%5.5d", row->RDB$LOWER_BOUND, row->RDB$UPPER_BOUND);
    bounds[static_cast<size_t>(row->RDB$DIMENSION)] = text;
    found = true;
  }
  if (!found) return {};
  std::string list;
  for (const std::string& bound : bounds) {
    if (bound.empty()) continue;
    if (!list.empty()) list += ", ";
    list += bound;
  }
  return "[" + list + "]";
}

}  // namespace

std::string DomainType(const Catalogue& catalogue, Logger& log, const CRdbFIELDS& domain) {
  const std::string_view computed = domain.RDB$COMPUTED_SOURCE.Text();
  if (!computed.empty() || !domain.RDB$COMPUTED_BLR.bytes.empty()) {
    const std::string object = "DOMAIN " + SqlName(domain.RDB$FIELD_NAME);
    auto usable = SourceOrBlr(computed, SourceShape::kExpression,
                              BlrTextOf(domain.RDB$COMPUTED_BLR.bytes, BlrUse::kComputed), log, object,
                              "computed source");
    if (usable) return " " + *usable;
  }

  const int16_t type = domain.RDB$FIELD_TYPE;
  std::string word = FieldTypeName(type, domain.RDB$FIELD_SUB_TYPE);
  const bool binary = IsBinaryString(type, domain.RDB$FIELD_SUB_TYPE, domain.RDB$CHARACTER_SET_ID);
  if (binary) word = BinaryStringName(type);
  std::string size;
  if (auto exact = ExactNumericType(type, domain.RDB$FIELD_SUB_TYPE, domain.RDB$FIELD_SCALE,
                                    domain.RDB$FIELD_PRECISION)) {
    word = *exact;
  } else if (type == field_type::kBlob) {
    // The server takes a character set only after this form of BLOB.
    size = "SUB_TYPE " + std::to_string(domain.RDB$FIELD_SUB_TYPE) + " SEGMENT SIZE " +
           std::to_string(domain.RDB$SEGMENT_LENGTH) + " ";
  } else if (type == field_type::kChar || type == field_type::kVarchar) {
    // The declared length counts characters; the byte length of a
    // multi-byte set would declare a wider domain, or one the server refuses.
    const int16_t characters = domain.RDB$CHARACTER_LENGTH > 0 ? domain.RDB$CHARACTER_LENGTH : domain.RDB$FIELD_LENGTH;
    size = "(" + std::to_string(characters) + ") ";
  } else if (type == field_type::kCstring) {
    size = "(" + std::to_string(domain.RDB$FIELD_LENGTH) + ") ";
  }

  std::string characterSet;
  const bool text = type == field_type::kChar || type == field_type::kVarchar ||
                    (type == field_type::kBlob && domain.RDB$FIELD_SUB_TYPE == kTextBlob);
  if (text && !binary) {
    if (const CRdbCHARACTER_SETS* set = catalogue.CharacterSet(domain.RDB$CHARACTER_SET_ID)) {
      characterSet = "CHARACTER SET " + SqlName(set->RDB$CHARACTER_SET_NAME);
    }
  }
  return word + " " + size + " " + Bounds(catalogue, domain) + " " + characterSet;
}
