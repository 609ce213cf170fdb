/*
 * Keeps the current dialect per thread, each scope saving the value it replaces and its destructor
 * restoring it, so nested scopes must end in reverse order.
 */
#include "scripts/script_dialect.h"

namespace {

// Each thread writes its own run's scripts.
thread_local int scriptsDialect = 3;

}  // namespace

ScriptDialectScope::ScriptDialectScope(int dialect) : previous_(scriptsDialect) { scriptsDialect = dialect; }

ScriptDialectScope::~ScriptDialectScope() { scriptsDialect = previous_; }

bool ScriptsForDialect1() { return scriptsDialect == 1; }

bool HasBareNameCharacters(std::string_view name) {
  // An empty name has to return here, before front() reads it.
  if (name.empty() || name.front() < 'A' || name.front() > 'Z') return false;
  for (char c : name) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    if (!allowed) return false;
  }
  return true;
}
