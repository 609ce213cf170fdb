/*
 * Works on errno, of which each thread has its own; the text is fixed, in English.
 */
#include <cerrno>

#include "system_error.h"

namespace portable_test {

int FileNotFoundCode() { return ENOENT; }

std::string FileNotFoundText() { return "No such file or directory"; }

void SetLastSystemError(int code) { errno = code; }

}  // namespace portable_test
