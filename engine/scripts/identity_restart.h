// The statement that makes an identity column go on where the original's
// stood. Firebird 3 restarts an identity at the value given, so its next one
// is a step further; Firebird 4 restarts one step before the value given. A
// folder may be rebuilt by either, so the statement asks the server which it
// is.
#pragma once

#include <cstdint>
#include <string>

// quotedTable and quotedColumn are delimited identifiers; current is the
// value the original's sequence stands at, step its increment.
std::string IdentityRestart(const std::string& quotedTable, const std::string& quotedColumn, int64_t current,
                            int32_t step);
