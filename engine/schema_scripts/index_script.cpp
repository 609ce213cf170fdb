// The Indices script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateIndices() {
  ScriptFile script = BeginPassScript("Indices.sql");
  return 0;
}
