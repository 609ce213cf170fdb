// The Roles script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateRoles() {
  ScriptFile script = BeginPassScript("Roles.sql");
  return 0;
}
