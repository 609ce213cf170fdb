// The Procedures script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateProcedures() {
  ScriptFile script = BeginPassScript("Procedures.sql");
  return 0;
}
