// The Roles script of the recovered database.
#include "database/database.h"
#include "run/run_state.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"
#include "schema_scripts/system_object_name.h"

int32_t CDatabase::CreateRoles() {
  ScriptFile script = BeginPassScript("Roles.sql");
  CRdbROLES& roles = m_RDB$ROLES;
  for (roles.FirstRow(); !roles.AtEnd(); roles.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    // RDB$ADMIN is in every new database already.
    if (IsSystemObjectName(roles.RDB$ROLE_NAME)) continue;
    WriteText(script, "CREATE ROLE " + SqlName(roles.RDB$ROLE_NAME) + ";\n");
  }
  WriteText(script, "COMMIT;");
  return 0;
}
