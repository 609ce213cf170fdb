// The Generators script of the recovered database: each user generator with
// the start and step it was declared with (Firebird 3 and later), set to the
// value it had, so that new keys do not collide with recovered rows and
// come in the original's steps. SET GENERATOR gives the current value alike
// on Firebird 3 and 4, where START WITH and RESTART WITH do not: the next
// value is then the current one plus the step on both.
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"

namespace {

// " START WITH 5 INCREMENT BY 3"; nothing for files older than Firebird 3,
// whose catalogue has neither. The server refuses a step of 0, which only
// damage can leave: the statement then keeps the server's step.
std::string Declaration(const CRdbGENERATORS& generator, const OdsVersion& ods) {
  if (!ods.IsFirebird3OrLater()) return {};
  std::string text = " START WITH " + std::to_string(generator.RDB$INITIAL_VALUE);
  if (generator.RDB$GENERATOR_INCREMENT != 0)
    text += " INCREMENT BY " + std::to_string(generator.RDB$GENERATOR_INCREMENT);
  return text;
}

}  // namespace

void WriteGeneratorScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Generators.sql");
  const OdsVersion& ods = pass.context.ods;
  for (const CRdbGENERATORS& generator : pass.catalogue.m_RDB$GENERATORS) {
    pass.ThrowIfCancelled();
    if (generator.RDB$SYSTEM_FLAG != 0) continue;
    const std::string name = SqlName(generator.RDB$GENERATOR_NAME);
    script.Write("CREATE GENERATOR " + name + Declaration(generator, ods) + ";\n\n");
    if (auto value = pass.database.GeneratorValue(generator.RDB$GENERATOR_ID))
      script.Write("SET GENERATOR " + name + " TO " + std::to_string(*value) + ";\n\n");
  }
  script.Close();
}
