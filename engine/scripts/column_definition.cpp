/*
 * Turns a catalogue field into the SQL text of its type or of its whole column definition.
 * ColumnDefinition names a user's domain directly and otherwise spells the type out through
 * ColumnType, which adds dimensions and character set to the base type. Both read the domain's
 * details from the catalogue first.
 */
#include "scripts/column_definition.h"

#include <optional>
#include <vector>

#include "records/field_type.h"
#include "scripts/sql_text.h"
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
    default: return 18;
  }
}

// "[lower:upper, ...]" of the domain's dimensions, in dimension order
// whatever order the rows are stored in; none when a dimension is missing.
std::optional<std::string> DimensionList(const Catalogue& catalogue, const std::string& domainName,
                                         int16_t dimensions) {
  // The only caller passes a count above zero, which the cast to an unsigned size relies on. Each
  // slot stays empty until its row is found.
  std::vector<std::optional<std::string>> bounds(static_cast<size_t>(dimensions));
  for (const CRdbFIELD_DIMENSIONS* row : catalogue.Dimensions(domainName)) {
    if (row->RDB$DIMENSION < 0 || row->RDB$DIMENSION >= dimensions) continue;
    // A damaged row with the bounds the wrong way round keeps its upper one.
    const int32_t lower = row->RDB$LOWER_BOUND <= row->RDB$UPPER_BOUND ? row->RDB$LOWER_BOUND : 1;
    // Rows stored as dimension 1 with 1 to 5 and dimension 0 with 0 to 9 give [0:9, 1:5]. Bounds
    // of 7 and 3 become 1:3.
    bounds[static_cast<size_t>(row->RDB$DIMENSION)] = std::to_string(lower) + ":" + std::to_string(row->RDB$UPPER_BOUND);
  }
  std::string list = "[";
  for (size_t i = 0; i < bounds.size(); ++i) {
    if (!bounds[i]) return std::nullopt;
    if (i > 0) list += ", ";
    list += *bounds[i];
  }
  return list + "]";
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
  std::string text = SqlTypeName(field.sqlType);
  switch (field.sqlType) {
    case SQL_BLOB:
      text += " SUB_TYPE " + std::to_string(field.subType) + " SEGMENT SIZE " +
              std::to_string(static_cast<int16_t>(field.length));
      break;
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
      int16_t precision = field.precision;
      // Without a domain row the field's own precision stands, since a stored zero can only be
      // known from that row.
      if (domain.found && domain.storedPrecision == 0) precision = PrecisionOfStorage(field.fieldType);
      // Scale is stored as a negative power of ten and SQL wants it positive: a NUMERIC in INTEGER
      // storage with scale -2 and no stored precision becomes NUMERIC(9,2).
      text += "(" + std::to_string(precision) + "," + std::to_string(-field.scale) + ")";
      break;
    }
    case SQL_CHAR:
    case SQL_VARCHAR: text += FormatLength(field.characterLength); break;
    default: break;
  }
  return text;
}

}  // namespace

DomainDetails ReadDomainDetails(const Catalogue& catalogue, const FieldDescriptor& field) {
  DomainDetails details;
  const CRdbFIELDS* domain = catalogue.Domain(field.source);
  // A domain lost from the catalogue is no error: the details go back with found not set, and
  // callers work from the field alone.
  if (domain == nullptr) return details;
  details.found = true;
  details.dimensions = domain->RDB$DIMENSIONS;
  details.characterSetId = domain->RDB$CHARACTER_SET_ID;
  details.storedPrecision = domain->RDB$FIELD_PRECISION;
  details.computedSource = domain->RDB$COMPUTED_SOURCE.Text();
  return details;
}

std::string ColumnType(const Catalogue& catalogue, const FieldDescriptor& field) {
  const DomainDetails domain = ReadDomainDetails(catalogue, field);
  std::string text = TypeText(field, domain);
  if (domain.dimensions > 0) {
    // When the list cannot be completed the brackets are left out, and the column is written with
    // its element type alone.
    if (auto dimensions = DimensionList(catalogue, field.source, domain.dimensions)) text += *dimensions;
  }
  // Sub-type 1 is the text blob, the one kind of blob that takes a character set. The clause has
  // to follow the dimensions, as in CHAR(10)[1:3] CHARACTER SET.
  if (field.sqlType == SQL_CHAR || field.sqlType == SQL_VARCHAR || (field.sqlType == SQL_BLOB && field.subType == 1)) {
    text += CharacterSetClause(catalogue, domain.characterSetId);
  }
  return text;
}

std::string ColumnDefinition(const Catalogue& catalogue, const FieldDescriptor& field) {
  std::string text = QuoteIdentifier(field.name) + " ";
  const DomainDetails domain = ReadDomainDetails(catalogue, field);
  if (!IsSystemDomain(field.source)) {
    // The domain carries type, dimensions and character set itself.
    text += QuoteIdentifier(field.source);
  } else if (field.computed && !domain.computedSource.empty()) {
    // The expression needs brackets around it, and a stored source may already have them.
    // Returning here leaves out default and NOT NULL, which a computed column cannot have. A
    // computed field whose source is empty falls to the branch below and becomes a plain column.
    const bool bracketed = domain.computedSource.front() == '(';
    return text + "COMPUTED BY " + (bracketed ? domain.computedSource : "(" + domain.computedSource + ")");
  } else {
    text += ColumnType(catalogue, field);
  }
  // The default source is added as stored, with its own keyword. It goes before NOT NULL because
  // the server's grammar expects that order.
  if (!field.defaultSource.empty()) text += " " + field.defaultSource;
  if (field.notNull) text += " NOT NULL";
  return text;
}
