// Options that hold for one run only reach the engine through its settings:
// the host writes a private copy of the user's settings with the options
// applied (a file on posix, a registry key on Windows) and points the engine
// at it for the life of the process.
#pragma once

#include <map>
#include <string>

class RunSettingsOverride {
 public:
  // Does nothing when overrides is empty.
  explicit RunSettingsOverride(const std::map<std::string, std::string>& overrides);
  ~RunSettingsOverride();
  RunSettingsOverride(const RunSettingsOverride&) = delete;
  RunSettingsOverride& operator=(const RunSettingsOverride&) = delete;

 private:
  std::string privateCopy_;  // the folder or key the copy lives in
};
