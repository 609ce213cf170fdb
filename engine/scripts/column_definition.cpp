#include "scripts/column_definition.h"

#include <optional>
#include <vector>

#include "records/field_type.h"
#include "scripts/blr_decompiler.h"
#include "scripts/computed_by.h"
#include "scripts/exact_numeric_type.h"
#include "scripts/field_type_name.h"
#include "scripts/sql_text.h"
#include "scripts/usable_stored_text.h"
#include "scripts/value_text.h"

namespace {

constexpr int16_t kCharacterSetNone = 0;

// The server makes a domain with this prefix for a column declared by a plain type. Such a name is
// not written out; the type behind it is.
bool IsSystemDomain(const std::string& source) { return source.starts_with("RDB$"); }

// The digits a NUMERIC or DECIMAL of this storage holds, for domains whose
// precision was never stored (older databases keep 0 there).
int16_t PrecisionOfStorage(uint16_t fieldType) {
  switch (fieldType) {
    case field_type::kSmallint: return 4;
    case field_type::kInteger: return 9;
    case field_type::kInt128: return 38;
    default: return 18;
  }
}

// "[lower:upper, ...]" of an array's bounds.
std::string BoundsList(const std::vector<ArrayBound>& bounds) {
  std::string list = "[";
  for (size_t i = 0; i < bounds.size(); ++i) {
    if (i > 0) list += ", ";
    list += std::to_string(bounds[i].lower) + ":" + std::to_string(bounds[i].upper);
  }
  return list + "]";
}

// The domain's bounds in dimension order whatever order the rows are stored
// in; none when a dimension is missing.
std::optional<std::vector<ArrayBound>> DomainBounds(const Catalogue& catalogue, const std::string& domainName,
                                                    int16_t dimensions) {
  std::vector<std::optional<ArrayBound>> found(static_cast<size_t>(dimensions));
  for (const CRdbFIELD_DIMENSIONS* row : catalogue.Dimensions(domainName)) {
    if (row->RDB$DIMENSION < 0 || row->RDB$DIMENSION >= dimensions) continue;
    // A damaged row with the bounds the wrong way round keeps its upper one.
    const int32_t lower = row->RDB$LOWER_BOUND <= row->RDB$UPPER_BOUND ? row->RDB$LOWER_BOUND : 1;
    found[static_cast<size_t>(row->RDB$DIMENSION)] = ArrayBound{lower, row->RDB$UPPER_BOUND};
  }
  std::vector<ArrayBound> bounds;
  for (const std::optional<ArrayBound>& bound : found) {
    if (!bound) return std::nullopt;
    bounds.push_back(*bound);
  }
  return bounds;
}

std::string CharacterSetClause(const Catalogue& catalogue, int16_t characterSetId) {
  // NONE gets no clause, and neither does an id the catalogue cannot resolve, so the column then
  // takes the database's default character set.
  if (characterSetId == kCharacterSetNone) return "";
  const CRdbCHARACTER_SETS* row = catalogue.CharacterSet(characterSetId);
  if (row == nullptr || row->RDB$CHARACTER_SET_NAME.empty()) return "";
  return " CHARACTER SET " + QuoteIdentifier(row->RDB$CHARACTER_SET_NAME);
}

std::string TypeText(const FieldDescriptor& field, const DomainDetails& domain) {
  // The stored precision, not the one widened to the scale: a double keeps
  // the digits its declaration gave, or the default where it kept none.
  if (field.fieldType == field_type::kDouble) {
    auto scaled = ExactNumericType(field.fieldType, field.subType, field.scale, domain.storedPrecision);
    if (scaled) return *scaled;
  }
  std::string text = SqlTypeName(field.sqlType);
  switch (field.sqlType) {
    case SQL_BLOB:
      text += " SUB_TYPE " + std::to_string(field.subType) + " SEGMENT SIZE " +
              std::to_string(static_cast<int16_t>(field.length));
      break;
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
      int16_t precision = field.precision;
      if (domain.found && domain.storedPrecision == 0) precision = PrecisionOfStorage(field.fieldType);
      text += "(" + std::to_string(precision) + "," + std::to_string(-field.scale) + ")";
      break;
    }
    case SQL_CHAR:
    case SQL_VARCHAR:
      if (IsBinaryString(field.fieldType, field.subType, domain.characterSetId)) text = BinaryStringName(field.fieldType);
      text += FormatLength(field.characterLength);
      break;
    default: break;
  }
  return text;
}

}  // namespace

DomainDetails ReadDomainDetails(const Catalogue& catalogue, const FieldDescriptor& field) {
  DomainDetails details;
  const CRdbFIELDS* domain = catalogue.Domain(field.source);
  if (domain == nullptr) {
    details.characterSetId = field.characterSetId.value_or(0);
    return details;
  }
  details.found = true;
  details.dimensions = domain->RDB$DIMENSIONS;
  details.characterSetId = domain->RDB$CHARACTER_SET_ID;
  details.collationId = domain->RDB$COLLATION_ID;
  details.storedPrecision = domain->RDB$FIELD_PRECISION;
  details.computedSource = domain->RDB$COMPUTED_SOURCE.Text();
  details.computedBlr = domain->RDB$COMPUTED_BLR.bytes;
  return details;
}

namespace {

bool IsTextual(const FieldDescriptor& field) {
  return field.sqlType == SQL_CHAR || field.sqlType == SQL_VARCHAR || (field.sqlType == SQL_BLOB && field.subType == 1);
}

// The array's bounds from its domain, or from its record format where the
// domain is lost.
std::string ArrayBoundsText(const Catalogue& catalogue, const FieldDescriptor& field, const DomainDetails& domain) {
  if (domain.dimensions > 0) {
    if (auto bounds = DomainBounds(catalogue, field.source, domain.dimensions)) return BoundsList(*bounds);
  } else if (!field.arrayBounds.empty()) {
    return BoundsList(field.arrayBounds);
  }
  return {};
}

}  // namespace

std::string StandInType(const Catalogue& catalogue, const FieldDescriptor& field) {
  const DomainDetails domain = ReadDomainDetails(catalogue, field);
  if (field.sqlType != SQL_CHAR && field.sqlType != SQL_VARCHAR)
    return TypeText(field, domain) + ArrayBoundsText(catalogue, field, domain);
  return SqlTypeName(field.sqlType) + FormatLength(field.length) + ArrayBoundsText(catalogue, field, domain) +
         " CHARACTER SET NONE";
}

std::string ColumnType(const Catalogue& catalogue, const FieldDescriptor& field) {
  const DomainDetails domain = ReadDomainDetails(catalogue, field);
  std::string text = TypeText(field, domain) + ArrayBoundsText(catalogue, field, domain);
  if (IsTextual(field) && !IsBinaryString(field.fieldType, field.subType, domain.characterSetId)) {
    text += CharacterSetClause(catalogue, domain.characterSetId);
  }
  return text;
}

// " GENERATED BY DEFAULT AS IDENTITY (START WITH n)" of an identity column.
std::string IdentityClause(const Catalogue& catalogue, const FieldDescriptor& field) {
  if (field.identitySequence.empty()) return {};
  std::string clause = field.identityAlways ? " GENERATED ALWAYS AS IDENTITY" : " GENERATED BY DEFAULT AS IDENTITY";
  if (const CRdbGENERATORS* sequence = catalogue.Generator(field.identitySequence)) {
    clause += " (START WITH " + std::to_string(sequence->RDB$INITIAL_VALUE);
    // Only Firebird 4 knows other steps, and only it reads the clause.
    if (sequence->RDB$GENERATOR_INCREMENT != 1)
      clause += " INCREMENT BY " + std::to_string(sequence->RDB$GENERATOR_INCREMENT);
    clause += ")";
  }
  return clause;
}

// " COLLATE name" of a text column whose collation is not the one it gets
// without: its domain's, or for a column without a domain of its own the
// character set's default (id 0), which older versions name explicitly.
std::string CollateClause(const Catalogue& catalogue, const FieldDescriptor& field, const DomainDetails& domain) {
  if (!IsTextual(field) || !field.collationId) return {};
  const int16_t implied = IsSystemDomain(field.source) ? 0 : domain.collationId;
  if (*field.collationId == implied) return {};
  const CRdbCOLLATIONS* collation = catalogue.Collation(*field.collationId, domain.characterSetId);
  return collation != nullptr ? " COLLATE " + QuoteIdentifier(collation->RDB$COLLATION_NAME) : std::string();
}

bool MayFailOnServer(const Catalogue& catalogue, const FieldDescriptor& field) {
  constexpr int16_t kLastBuiltInCharacterSet = 4;  // UTF8
  const DomainDetails domain = ReadDomainDetails(catalogue, field);
  if (!IsSystemDomain(field.source) && domain.found) return true;
  if (!field.defaultSource.empty() || !field.defaultBlr.empty()) return true;
  if (!CollateClause(catalogue, field, domain).empty()) return true;
  return IsTextual(field) && (domain.characterSetId < 0 || domain.characterSetId > kLastBuiltInCharacterSet);
}

std::optional<std::string> ColumnDefinition(const Catalogue& catalogue, Logger& log, std::string_view table,
                                            const FieldDescriptor& field) {
  std::string text = QuoteIdentifier(field.name) + " ";
  const std::string column = std::string(table) + ", column " + QuoteIdentifier(field.name);
  const DomainDetails domain = ReadDomainDetails(catalogue, field);
  // A column whose domain is lost carries its type itself.
  if (!IsSystemDomain(field.source) && domain.found) {
    // The domain carries type, dimensions and character set itself.
    text += QuoteIdentifier(field.source);
  } else if (field.computed && (!domain.computedSource.empty() || !domain.computedBlr.empty())) {
    const std::optional<std::string> source =
        SourceOrBlr(domain.computedSource, SourceShape::kExpression, BlrTextOf(domain.computedBlr, BlrUse::kComputed),
                    log, column, "computed source");
    if (!source) return std::nullopt;
    return text + ComputedByClause(*source);
  } else {
    text += ColumnType(catalogue, field) + IdentityClause(catalogue, field);
  }
  if (!field.defaultSource.empty() || !field.defaultBlr.empty()) {
    auto usable = SourceOrBlr(field.defaultSource, SourceShape::kDefault, BlrTextOf(field.defaultBlr, BlrUse::kDefault),
                              log, column, "default");
    if (usable) text += " " + *usable;
  }
  if (field.notNull) text += " NOT NULL";
  return text + CollateClause(catalogue, field, domain);
}
