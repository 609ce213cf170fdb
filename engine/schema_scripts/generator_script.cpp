// The Generators script of the recovered database: each user generator, set
// to the value it had, so that new keys do not collide with recovered rows.
#include "database/database.h"
#include "run/run_state.h"
#include "schema_scripts/generator_values.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"

int32_t CDatabase::CreateGenerators() {
  ScriptFile script = BeginPassScript("Generators.sql");
  const GeneratorValues values(*this);
  CRdbGENERATORS& generators = m_RDB$GENERATORS;
  for (generators.FirstRow(); !generators.AtEnd(); generators.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (generators.RDB$SYSTEM_FLAG != 0) continue;
    const std::string name = SqlName(generators.RDB$GENERATOR_NAME);
    WriteText(script, "CREATE GENERATOR " + name + ";\n\n");
    if (auto value = values.ValueOf(generators.RDB$GENERATOR_ID))
      WriteText(script, "SET GENERATOR " + name + " TO " + std::to_string(*value) + ";\n\n");
  }
  return 0;
}
