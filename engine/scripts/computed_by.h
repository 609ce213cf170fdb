// The COMPUTED BY clause of a computed column or an expression index. The
// server keeps the expression's source as it was typed: Firebird 3 with the
// brackets the clause needs, older versions sometimes without. Brackets are
// added only where the source is not one bracketed expression already, so a
// rebuilt database stores the same source as the original.
#pragma once

#include <string>
#include <string_view>

std::string ComputedByClause(std::string_view source);
