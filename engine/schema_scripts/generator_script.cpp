// The Generators script of the recovered database. Only the generators are
// made again; their values live outside the catalogue.
#include "database/database.h"
#include "run/run_state.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"

int32_t CDatabase::CreateGenerators() {
  ScriptFile script = BeginPassScript("Generators.sql");
  CRdbGENERATORS& generators = m_RDB$GENERATORS;
  for (generators.FirstRow(); !generators.AtEnd(); generators.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (generators.RDB$SYSTEM_FLAG != 0) continue;
    WriteText(script, "CREATE GENERATOR " + SqlName(generators.RDB$GENERATOR_NAME) + ";\n\n");
  }
  return 0;
}
