// The Triggers script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateTriggers() {
  ScriptFile script = BeginPassScript("Triggers.sql");
  return 0;
}
