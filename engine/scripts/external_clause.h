// The part of a routine's or trigger's declaration that names its external
// engine (UDR, Firebird 3 and later) in place of a body.
#pragma once

#include <string>

// "EXTERNAL NAME 'module!entry' ENGINE UDR"; empty without an engine, for
// one written in PSQL.
std::string ExternalClause(const std::string& engine, const std::string& entryPoint);
