/*
 * Gives the text that stands for a domain's type. A computed domain yields its expression, taken
 * from the stored source or BLR; otherwise, or when that expression is unusable, the catalogue row
 * is gathered into a DeclaredType and handed to TypeDeclaration.
 */
#include "scripts/domain_type.h"

#include "scripts/blr_decompiler.h"
#include "scripts/sql_name.h"
#include "scripts/type_declaration.h"
#include "scripts/usable_stored_text.h"

namespace {

// What the domain's row declares, its dimensions' bounds included.
DeclaredType DeclaredTypeOf(const Catalogue& catalogue, const CRdbFIELDS& domain) {
  DeclaredType type;
  type.fieldType = static_cast<uint16_t>(domain.RDB$FIELD_TYPE);
  type.subType = domain.RDB$FIELD_SUB_TYPE;
  type.scale = domain.RDB$FIELD_SCALE;
  type.precision = domain.RDB$FIELD_PRECISION;
  // A negative length becomes 0 first, because the cast alone would turn -1 into 65535.
  type.characters = static_cast<uint16_t>(domain.RDB$CHARACTER_LENGTH > 0 ? domain.RDB$CHARACTER_LENGTH : 0);
  type.bytes = static_cast<uint16_t>(domain.RDB$FIELD_LENGTH);
  type.segmentLength = domain.RDB$SEGMENT_LENGTH;
  type.characterSetId = domain.RDB$CHARACTER_SET_ID;
  type.bounds = DomainBounds(catalogue, domain.RDB$FIELD_NAME, domain.RDB$DIMENSIONS);
  return type;
}

}  // namespace

std::string DomainType(const Catalogue& catalogue, Logger& log, const CRdbFIELDS& domain, uint64_t& lost) {
  const std::string_view computed = domain.RDB$COMPUTED_SOURCE.Text();
  if (!computed.empty() || !domain.RDB$COMPUTED_BLR.bytes.empty()) {
    const std::string object = "DOMAIN " + SqlName(domain.RDB$FIELD_NAME);
    auto usable = SourceOrBlr(computed, SourceShape::kExpression,
                              BlrTextOf(domain.RDB$COMPUTED_BLR.bytes, BlrUse::kComputed), log, object,
                              "computed source");
    if (usable) return " " + *usable;
    // Falls through on purpose: the domain still gets its declared type, and only the expression
    // is counted as lost.
    ++lost;
  }
  return TypeDeclaration(catalogue, DeclaredTypeOf(catalogue, domain));
}
