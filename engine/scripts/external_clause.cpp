/*
 * Writes the entry point as a string literal and the engine as an SQL name.
 */
#include "scripts/external_clause.h"
#include "scripts/sql_name.h"
#include "scripts/sql_text.h"

std::string ExternalClause(const std::string& engine, const std::string& entryPoint) {
  if (engine.empty()) return {};
  return "EXTERNAL NAME " + StringLiteral(entryPoint) + " ENGINE " + SqlName(engine);
}
