// The Grants script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateGrants() {
  ScriptFile script = BeginPassScript("Grants.sql");
  return 0;
}
