// The calling thread's last system error as a test sets it: errno on posix,
// the thread's last-error value on Windows. Both name a missing file 2.
#pragma once

#include <string>

namespace portable_test {

// The system's code for "no such file", and the system's own text for it.
int FileNotFoundCode();
std::string FileNotFoundText();

void SetLastSystemError(int code);

}  // namespace portable_test
