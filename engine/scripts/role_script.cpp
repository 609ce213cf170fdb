// The Roles script of the recovered database.
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/system_object_name.h"

void WriteRoleScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Roles.sql");
  for (const CRdbROLES& role : pass.catalogue.m_RDB$ROLES) {
    pass.ThrowIfCancelled();
    // RDB$ADMIN is in every new database already.
    if (IsSystemObjectName(role.RDB$ROLE_NAME)) continue;
    script.Write("CREATE ROLE " + SqlName(role.RDB$ROLE_NAME) + ";\n");
  }
  script.Write("COMMIT;");
}
