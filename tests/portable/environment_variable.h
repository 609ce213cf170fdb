// An environment variable of the test process set, or removed, for the life
// of the object, and put back as it was afterwards. Values are UTF-8, as the
// engine reads them.
#pragma once

#include <optional>
#include <string>

namespace portable_test {

class EnvironmentVariable {
 public:
  // Sets name to value; no value removes it.
  EnvironmentVariable(std::string name, const std::optional<std::string>& value);
  ~EnvironmentVariable();
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

// The system's side: what name holds now, and giving it a value or none.
std::optional<std::string> EnvironmentValue(const std::string& name);
void SetEnvironmentValue(const std::string& name, const std::optional<std::string>& value);

// The variable that names the user's home folder, where a log goes when its
// own path cannot be used.
const char* HomeFolderVariable();

}  // namespace portable_test
