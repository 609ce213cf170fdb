// The Generators script of the recovered database: each user generator, set
// to the value it had, so that new keys do not collide with recovered rows.
#include "catalogue/generator_values.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"

void WriteGeneratorScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Generators.sql");
  const GeneratorValues values(pass.database);
  for (const CRdbGENERATORS& generator : pass.catalogue.m_RDB$GENERATORS) {
    pass.ThrowIfCancelled();
    if (generator.RDB$SYSTEM_FLAG != 0) continue;
    const std::string name = SqlName(generator.RDB$GENERATOR_NAME);
    script.Write("CREATE GENERATOR " + name + ";\n\n");
    if (auto value = values.ValueOf(generator.RDB$GENERATOR_ID))
      script.Write("SET GENERATOR " + name + " TO " + std::to_string(*value) + ";\n\n");
  }
}
