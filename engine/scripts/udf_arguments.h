// The argument list and RETURNS clause of an external function.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"

class Logger;

// "INTEGER, CSTRING(10)\n\tRETURNS ..." from the function's rows of
// RDB$FUNCTION_ARGUMENTS: every argument from position 1 to the highest one
// found, then the returned value.
std::string UdfArguments(const Catalogue& catalogue, const std::string& functionName, int16_t returnArgument,
                         Logger& log);
