#include "scripts/computed_by.h"

namespace {

// Whether the bracket that opens the source closes at its very end. Brackets
// inside quoted strings and quoted names do not count.
bool IsOneBracketedExpression(std::string_view source) {
  if (source.size() < 2 || source.front() != '(' || source.back() != ')') return false;
  int depth = 0;
  char quote = 0;
  for (size_t at = 0; at < source.size(); ++at) {
    const char c = source[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return at + 1 == source.size();
    }
  }
  return false;
}

}  // namespace

std::string ComputedByClause(std::string_view source) {
  if (IsOneBracketedExpression(source)) return "COMPUTED BY " + std::string(source);
  return "COMPUTED BY (" + std::string(source) + ")";
}
