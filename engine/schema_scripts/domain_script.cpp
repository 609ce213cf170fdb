// The Domains script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateDomains() {
  ScriptFile script = BeginPassScript("Domains.sql");
  return 0;
}
