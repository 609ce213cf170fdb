// A secret the user types or pipes in, read from standard input.
#pragma once

#include <QString>

// One line of standard input without its line end; on a terminal it is
// asked for and not echoed. Empty when there is none.
QString ReadSecretLine();
