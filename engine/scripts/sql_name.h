// Names from the damaged catalogue as they go into statements. A name may
// hold anything the file holds, so whatever is not a plain upper-case
// identifier is written as a quoted identifier, which no character can end
// early.
#pragma once

#include <string>
#include <string_view>

// The name itself, bare when the server reads it back unchanged (no
// reserved word), else as QuoteIdentifier delimits it.
std::string SqlName(std::string_view name);
