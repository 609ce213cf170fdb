// A file or folder of the recovered output that cannot be written (a full
// disk, a read-only or failing volume) ends the run: a script cut short or a
// blob missing from its data file would otherwise rebuild as a database
// that silently lacks them.
#pragma once

#include <string>

// Throws the EngineError that ends the run, naming path and the system's
// text for error.
[[noreturn]] void ThrowCannotWrite(const std::string& path, int error);
