// The Domains script of the recovered database: every user domain with its
// type, default, NOT NULL, check and collation.
#include <string>

#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"

namespace {

// Zero-based positions of the check source and the default source among the columns of RDB$FIELDS.
constexpr uint32_t kValidationSourceField = 3;
constexpr uint32_t kDefaultSourceField = 7;

bool IsUserDomain(const CRdbFIELDS& fields) {
  // Columns' implicit domains are named RDB$...; Firebird 3 also keeps
  // system domains under other prefixes (MON$, SEC$), flagged as such.
  return std::string_view(fields.RDB$FIELD_NAME).substr(0, 4) != "RDB$" && fields.RDB$SYSTEM_FLAG == 0;
}

// In RDB$FIELDS type 14 is CHAR, 37 is VARCHAR and 261 is BLOB, whose subtype 1 is text; other
// types have no collation.
bool TakesCollation(const CRdbFIELDS& fields) {
  return fields.RDB$FIELD_TYPE == 14 || fields.RDB$FIELD_TYPE == 37 ||
         (fields.RDB$FIELD_TYPE == 261 && fields.RDB$FIELD_SUB_TYPE == 1);
}

// The clauses follow the order CREATE DOMAIN expects. The statement is written only once complete,
// so an exception on the way leaves no half statement in the script.
void WriteDomain(CDatabase& database, ScriptFile& script) {
  CRdbFIELDS& fields = database.m_RDB$FIELDS;
  std::string type;
  fields.GetDomainType(nullptr, type, database);
  std::string statement = "CREATE DOMAIN " + SqlName(fields.RDB$FIELD_NAME) + " AS " + type;
  // The stored default and check sources carry their own DEFAULT and CHECK keywords, so they are
  // appended unchanged.
  const std::string defaultSource = ReadBlobText(fields, kDefaultSourceField);
  if (!defaultSource.empty()) statement += "\n\t" + defaultSource;
  if (fields.RDB$NULL_FLAG == 1) statement += "\n\tNOT NULL";
  const std::string validation = ReadBlobText(fields, kValidationSourceField);
  if (!validation.empty()) statement += "\n" + validation;
  // A collation id is unique only within its character set, so the lookup needs both. Without a
  // matching row the domain is still written, just without COLLATE.
  if (fields.RDB$COLLATION_ID >= 0 && TakesCollation(fields)) {
    if (const auto* collation =
            database.m_RDB$COLLATIONS.FindRowByKeys(fields.RDB$COLLATION_ID, fields.RDB$CHARACTER_SET_ID)) {
      statement += "\n\tCOLLATE " + SqlName(collation->RDB$COLLATION_NAME);
    }
  }
  WriteText(script, statement + ";\n\n");
}

}  // namespace

int32_t CDatabase::CreateDomains() {
  ScriptFile script = BeginPassScript("Domains.sql");
  try {
    CRdbFIELDS& fields = m_RDB$FIELDS;
    for (fields.FirstRow(); !fields.AtEnd(); fields.NextRow()) {
      if (TheRunState().IsCancelled()) return kCancelled;
      if (!IsUserDomain(fields)) continue;
      try {
        // The inner handler costs one failing domain and lets the loop go on; an exception from
        // walking the rows ends the loop, yet the pass still returns 0.
        WriteDomain(*this, script);
      } catch (...) {
        Log().ErrorFormat("Exception occured while trying to generate SQL for DOMAIN '%s' creation",
                          fields.RDB$FIELD_NAME);
      }
    }
  } catch (...) {
    Log().Error("Unexpected exception while generating domains");
  }
  return 0;
}
