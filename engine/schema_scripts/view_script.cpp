// The Views script of the recovered database.
#include "database/database.h"
#include "schema_scripts/script_file.h"

int32_t CDatabase::CreateViews() {
  ScriptFile script = BeginPassScript("Views.sql");
  return 0;
}
