// The Exceptions script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateExceptions() {
  ScriptFile script = BeginPassScript("Exceptions.sql");
  return 0;
}
