// The UDFs script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateUDFs() {
  ScriptFile script = BeginPassScript("UDFs.sql");
  return 0;
}
