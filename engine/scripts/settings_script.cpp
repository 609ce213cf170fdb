// The Settings script of the recovered database: what Firebird 4 keeps of
// the tables and of the database that can be set only once the tables
// exist. Each table's SQL SECURITY, where it sets one (its triggers that set
// none run with it); the tables of the database's publication, and whether
// the publication is enabled.
#include <string_view>

#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/sql_security.h"
#include "scripts/system_object_name.h"

namespace {

// The publication every Firebird 4 database has; ALTER DATABASE names it
// by saying none.
constexpr std::string_view kDefaultPublication = "RDB$DEFAULT";

void WriteTableSecurity(PassContext& pass, ScriptFile& script) {
  for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS) {
    pass.ThrowIfCancelled();
    if (relation.RDB$SYSTEM_FLAG != 0 || IsSystemObjectName(relation.RDB$RELATION_NAME)) continue;
    const std::string security = SqlSecurityClause(relation.RDB$SQL_SECURITY);
    if (security.empty()) continue;
    script.Write("ALTER TABLE " + SqlName(relation.RDB$RELATION_NAME) + " ALTER" + security + ";\n");
  }
}

void WritePublication(PassContext& pass, ScriptFile& script) {
  for (const CRdbPUBLICATION_TABLES& table : pass.catalogue.m_RDB$PUBLICATION_TABLES) {
    pass.ThrowIfCancelled();
    if (table.RDB$PUBLICATION_NAME != kDefaultPublication || table.RDB$TABLE_NAME.empty()) continue;
    script.Write("ALTER DATABASE INCLUDE TABLE " + SqlName(table.RDB$TABLE_NAME) + " TO PUBLICATION;\n");
  }
  for (const CRdbPUBLICATIONS& publication : pass.catalogue.m_RDB$PUBLICATIONS) {
    if (publication.RDB$PUBLICATION_NAME == kDefaultPublication && publication.RDB$ACTIVE_FLAG == 1) {
      script.Write("ALTER DATABASE ENABLE PUBLICATION;\n");
      break;
    }
  }
}

}  // namespace

void WriteSettingsScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Settings.sql");
  WriteTableSecurity(pass, script);
  WritePublication(pass, script);
  script.Write("COMMIT;\n");
  script.Close();
}
