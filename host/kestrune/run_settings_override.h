// Options that hold for one run only reach the engine through its settings
// file: the host writes a private copy of the user's settings with the
// options applied and points the engine at it for the life of the process.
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
  std::string privateFolder_;
};
