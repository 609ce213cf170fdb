// The command line's arguments after the program's own name, as UTF-8 text
// on every system: Windows hands them to main in the ANSI code page, where a
// file named outside it cannot be spelled.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ProgramArguments(int argc, char** argv);
