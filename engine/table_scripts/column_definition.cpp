/*
 * Builds the text that declares one column in a table script. ColumnDefinition reads the column's
 * domain row, then takes one of three ways: it names a user's domain, writes a COMPUTED BY
 * expression, or spells out type, dimensions and character set. The default and NOT NULL follow,
 * except after a COMPUTED BY expression. The catalogue may be damaged, so exceptions from the two
 * row scans are logged and the column goes out with what is known. Both scans move the current row
 * of a catalogue table held by the database object, so neither may run inside another loop over
 * that table.
 */
#include "table_scripts/column_definition.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "database/database.h"
#include "logger/logger.h"
#include "records/sql_type.h"
#include "run/run_state.h"
#include "table_scripts/sql_text.h"
#include "table_scripts/value_text.h"

namespace {

constexpr uint32_t kComputedSourceField = 5;
constexpr int16_t kCharacterSetNone = 0;
constexpr uint32_t kMostDimensionRows = 1048576;

// Names with the prefix RDB$ belong to domains the server made itself for a column declared with a
// plain type, so the script spells the type out instead of naming them.
bool IsSystemDomain(const char* source) { return std::strncmp(source, "RDB$", 4) == 0; }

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
std::optional<std::string> DimensionList(CDatabase& database, const char* domainName, int16_t dimensions) {
  CRdbFIELD_DIMENSIONS& rows = database.m_RDB$FIELD_DIMENSIONS;
  // One slot per dimension makes the row order irrelevant and lets a gap be told from a bound. The
  // count must not be negative, as it would become a huge size here; the caller checks that it is
  // above zero.
  std::vector<std::optional<std::string>> bounds(static_cast<size_t>(dimensions));
  uint32_t read = 0;
  for (rows.FirstRow(); !rows.AtEnd(); rows.NextRow()) {
    if (TheRunState().IsCancelled()) return std::nullopt;
    // The count covers rows of other domains too, so it bounds the whole scan if damage makes the
    // rows lead back to themselves. ColumnDefinition catches the exception and writes the column
    // without dimensions.
    if (++read > kMostDimensionRows) {
      Log().Info("Detecting dementions 2 was deth-looped");
      throw std::runtime_error("dimension rows");
    }
    if (std::strcmp(rows.RDB$FIELD_NAME, domainName) != 0) continue;
    // Dimensions are numbered from 0, and a number outside the range would index past the slots.
    // Of two rows for the same dimension, the one read later wins.
    if (rows.RDB$DIMENSION < 0 || rows.RDB$DIMENSION >= dimensions) continue;
    // A damaged row with the bounds the wrong way round keeps its upper one.
    const int32_t lower = rows.RDB$LOWER_BOUND <= rows.RDB$UPPER_BOUND ? rows.RDB$LOWER_BOUND : 1;
    // Bounds stored as 0 and 9 come out as 0:9, while 5 and 3 come out as 1:3.
    bounds[static_cast<size_t>(rows.RDB$DIMENSION)] =
        std::to_string(lower) + ":" + std::to_string(rows.RDB$UPPER_BOUND);
  }
  std::string list = "[";
  for (size_t i = 0; i < bounds.size(); ++i) {
    if (!bounds[i]) return std::nullopt;
    if (i > 0) list += ", ";
    list += *bounds[i];
  }
  return list + "]";
}

std::string CharacterSetClause(CDatabase& database, int16_t characterSetId) {
  // Id 0, an id without a row and an empty name alike give no clause. Otherwise the text starts
  // with a space, so it can go straight after the type.
  if (characterSetId == kCharacterSetNone) return "";
  const CRdbCHARACTER_SETS* row = database.m_RDB$CHARACTER_SETS.FindRowByKey(characterSetId);
  if (row == nullptr || row->RDB$CHARACTER_SET_NAME[0] == '\0') return "";
  return " CHARACTER SET " + QuoteIdentifier(StoredName(row->RDB$CHARACTER_SET_NAME));
}

std::string TypeText(const FieldDescriptor& field, const DomainDetails& domain) {
  std::string text = SqlTypeName(field.sqlType);
  switch (field.sqlType) {
    case SQL_BLOB:
      // The cast makes the sub type signed: 65535 prints as -1, in the negative range Firebird
      // leaves to users.
      text += " SUB_TYPE " + std::to_string(static_cast<int16_t>(field.subType)) + " SEGMENT SIZE " +
              std::to_string(static_cast<int16_t>(field.length));
      break;
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
      int16_t precision = field.precision;
      // Only a domain row that was found and holds 0 calls for the storage's limit; without a row
      // the descriptor's precision stands. Scale is kept negative, so an INTEGER storage with
      // precision 0 and scale -2 gives (9,2).
      if (domain.found && domain.storedPrecision == 0) precision = PrecisionOfStorage(field.fieldType);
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

DomainDetails ReadDomainDetails(CDatabase& database, const FieldDescriptor& field) {
  CRdbFIELDS& fields = database.m_RDB$FIELDS;
  DomainDetails details;
  for (fields.FirstRow(); !fields.AtEnd(); fields.NextRow()) {
    if (TheRunState().IsCancelled()) return details;
    if (std::strcmp(fields.RDB$FIELD_NAME, field.source) != 0) continue;
    details.found = true;
    details.dimensions = fields.RDB$DIMENSIONS;
    details.characterSetId = fields.RDB$CHARACTER_SET_ID;
    details.storedPrecision = fields.RDB$FIELD_PRECISION;
    uint32_t blobId[2] = {};
    // The field's value is a two-part blob id, which ReadBlob turns into bytes. A null field or a
    // failed read leaves computedSource empty, and ColumnDefinition then declares the column by
    // its type.
    if (!fields.IsNullFlagSet(kComputedSourceField) &&
        fields.GetFieldValue(kComputedSourceField, blobId, sizeof blobId) == 0) {
      uint32_t length = 0;
      const auto source = fields.ReadBlob(blobId[0], blobId[1], &length);
      if (source) details.computedSource.assign(reinterpret_cast<const char*>(source.get()), length);
    }
    break;
  }
  return details;
}

std::string ColumnDefinition(CDatabase& database, FieldDescriptor& field) {
  std::string text = QuoteIdentifier(StoredName(field.name)) + " ";
  DomainDetails domain;
  // If the read throws, the details keep their defaults: no dimensions, character set 0 and no
  // source. A column with a system domain still gets its type from the descriptor.
  try {
    domain = ReadDomainDetails(database, field);
  } catch (...) {
    Log().Error("Exception while serching for fields dementions");
  }
  if (!IsSystemDomain(field.source)) {
    // The domain carries type, dimensions and character set itself; its
    // values still come as arrays when it has dimensions.
    text += QuoteIdentifier(StoredName(field.source));
    field.isArray = domain.dimensions > 0 ? 1 : 0;
  } else if (field.computed != 0 && !domain.computedSource.empty()) {
    const bool bracketed = domain.computedSource.front() == '(';
    text += "COMPUTED BY " + (bracketed ? domain.computedSource : "(" + domain.computedSource + ")");
    // The expression stands in place of a type, and default and NOT NULL are left off.
    return text;
  } else {
    text += TypeText(field, domain);
    if (domain.dimensions > 0) {
      try {
        // The mark is set only when a complete list is in the text. With a dimension missing, the
        // column is declared without dimensions and its mark stays as it was.
        if (auto dimensions = DimensionList(database, field.source, domain.dimensions)) {
          text += *dimensions;
          field.isArray = 1;
        }
      } catch (...) {
        Log().Error("Exception while serching for fields dementions");
      }
    }
    // Of the blobs only sub type 1, text, takes a character set.
    if (field.sqlType == SQL_CHAR || field.sqlType == SQL_VARCHAR ||
        (field.sqlType == SQL_BLOB && field.subType == 1)) {
      text += CharacterSetClause(database, domain.characterSetId);
    }
  }
  if (field.defaultSource[0] != '\0') text += std::string(" ") + field.defaultSource;
  if (field.notNull != 0) text += " NOT NULL";
  return text;
}
