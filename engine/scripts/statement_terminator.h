// The terminator that ends the statements of a script with PSQL bodies
// (SET TERM). isql ends a statement at the first terminator it reads, so
// none of the statements may contain it.
#pragma once

#include <string>
#include <vector>

// "^!" unless a statement contains it; else the first of "^!1", "^!2", ...
// that none contains.
std::string ChooseTerminator(const std::vector<std::string>& statements);

// The statement and its terminator, for scripts that end their statements
// with ";": ";" when the statement holds none, else the statement between
// SET TERM lines with a terminator it does not hold, and ";" again after.
std::string TerminatedStatement(const std::string& statement);
