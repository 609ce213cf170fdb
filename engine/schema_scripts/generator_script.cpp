// The Generators script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateGenerators() {
  ScriptFile script = BeginPassScript("Generators.sql");
  return 0;
}
