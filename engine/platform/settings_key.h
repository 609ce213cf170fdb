// The engine's per-user settings: a named store of text values. On Windows it
// is the registry key HKEY_CURRENT_USER\Software\Brindlewood\Kestrune;
// elsewhere a file of NAME=value lines stands in for that key.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace platform {

class SettingsKey {
 public:
  // The current user's key; nothing when it does not exist or cannot be read.
  static std::optional<SettingsKey> OpenUserKey();
  // Parses NAME=value lines; blank lines and lines starting with # are skipped.
  static SettingsKey FromText(const std::string& text);
  static SettingsKey FromValues(std::map<std::string, std::string> values);

  // A value that needs bufferSize bytes or more with its terminator counts
  // as absent, as it would in a fixed buffer.
  std::optional<std::string> ReadString(const char* name, size_t bufferSize) const;

 private:
  static std::optional<SettingsKey> FromFile(const std::string& path);
  std::map<std::string, std::string> values_;
};

}  // namespace platform
