#include "scripts/name_dialect.h"

namespace {

// Each thread writes its own run's scripts.
thread_local int namesDialect = 3;

}  // namespace

NameDialectScope::NameDialectScope(int dialect) : previous_(namesDialect) { namesDialect = dialect; }

NameDialectScope::~NameDialectScope() { namesDialect = previous_; }

bool NamesForDialect1() { return namesDialect == 1; }

bool HasBareNameCharacters(std::string_view name) {
  if (name.empty() || name.front() < 'A' || name.front() > 'Z') return false;
  for (char c : name) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    if (!allowed) return false;
  }
  return true;
}
