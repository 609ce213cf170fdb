// The Constraints script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateConstraints() {
  ScriptFile script = BeginPassScript("Constraints.sql");
  return 0;
}
