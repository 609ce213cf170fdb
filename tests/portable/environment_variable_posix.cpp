/*
 * Goes straight to the C library's environment, and keeps a variable that is set but empty apart
 * from one that is not set.
 */
#include <stdlib.h>

#include "environment_variable.h"

namespace portable_test {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const char* value = ::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied, because a later setenv or unsetenv may change what getenv's pointer refers to.
  return std::string(value);
}

void SetEnvironmentValue(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

const char* HomeFolderVariable() { return "HOME"; }

}  // namespace portable_test
