/*
 * Builds the type part of a procedure parameter or function argument. The type comes first, then
 * NOT NULL, then the default as stored, with no keyword added here.
 */
#include "schema_scripts/parameter_type.h"

#include "catalogue/find_by_name.h"
#include "database/database.h"
#include "schema_scripts/sql_name.h"

namespace {

constexpr int16_t kTypeOf = 1;

// Domains the server made for one column or parameter alone; declared by
// their type, never by name.
bool IsImplicitDomain(const std::string& name) { return name.empty() || name.starts_with("RDB$"); }

std::string DeclaredType(CDatabase& database, const ParameterSource& parameter) {
  // A column reference goes before the domain, but needs both names; with either one empty the
  // domain decides.
  if (parameter.mechanism == kTypeOf && !parameter.relationName.empty() && !parameter.fieldName.empty()) {
    return "TYPE OF COLUMN " + SqlName(parameter.relationName) + "." + SqlName(parameter.fieldName);
  }
  if (!IsImplicitDomain(parameter.fieldSource)) {
    // A bare domain name also brings the domain's checks and default, while TYPE OF takes its type
    // alone.
    return (parameter.mechanism == kTypeOf ? "TYPE OF " : "") + SqlName(parameter.fieldSource);
  }
  std::string type;
  // GetDomainType is given no name, so it depends on FindByName having found the row first. An
  // unknown domain leaves the type empty.
  if (FindByName(database.m_RDB$FIELDS, parameter.fieldSource.c_str()) >= 0) {
    database.m_RDB$FIELDS.GetDomainType(nullptr, type, database);
  }
  return type;
}

}  // namespace

std::string ParameterType(CDatabase& database, const ParameterSource& parameter) {
  std::string text = DeclaredType(database, parameter);
  if (parameter.nullFlag == 1) text += " NOT NULL";
  if (!parameter.defaultSource.empty()) text += " " + parameter.defaultSource;
  return text;
}
