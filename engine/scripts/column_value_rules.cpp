/*
 * Works out from the catalogue whether a column may hold NULL and, for CHAR and VARCHAR, which
 * text limits apply. RulesOf needs the set PrimaryKeyColumns gives for the same relation, because
 * it tests key membership by field name alone.
 */
#include "scripts/column_value_rules.h"

#include "catalogue/character_set_ids.h"
#include "records/field_type.h"

std::set<std::string> PrimaryKeyColumns(const Catalogue& catalogue, const std::string& relation) {
  std::set<std::string> columns;
  for (const CRdbRELATION_CONSTRAINTS& constraint : catalogue.m_RDB$RELATION_CONSTRAINTS) {
    if (constraint.RDB$RELATION_NAME != relation || constraint.RDB$CONSTRAINT_TYPE != "PRIMARY KEY") continue;
    // A key over several columns has one segment row for each, and every one of them goes into the
    // set.
    for (const CRdbINDEX_SEGMENTS* segment : catalogue.IndexSegments(constraint.RDB$INDEX_NAME))
      columns.insert(segment->RDB$FIELD_NAME);
  }
  return columns;
}

ColumnValueRules RulesOf(const Catalogue& catalogue, const FieldDescriptor& field,
                         const std::set<std::string>& primaryKey) {
  ColumnValueRules rules;
  const CRdbFIELDS* domain = catalogue.Domain(field.source);
  const bool domainNotNull = domain != nullptr && domain->RDB$NULL_FLAG != 0;
  // NOT NULL on the column, NOT NULL on its domain or membership in the key is each enough to
  // forbid NULL.
  rules.mayBeNull = !field.notNull && !domainNotNull && primaryKey.count(field.name) == 0;
  if (field.sqlType != SQL_CHAR && field.sqlType != SQL_VARCHAR) return rules;
  // A column typed from its format alone names its character set there; its
  // length in characters is lost with the domain.
  const int16_t characterSet = domain != nullptr ? domain->RDB$CHARACTER_SET_ID : field.characterSetId.value_or(0);
  rules.limits.utf8 = characterSet == character_set::kUtf8;
  if (domain != nullptr) rules.limits.characters = field.characterLength;
  return rules;
}
