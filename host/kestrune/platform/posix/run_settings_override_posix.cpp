/*
 * Writes the user's settings, with the overrides put in, to a file in a fresh temporary folder and
 * points XDG_CONFIG_HOME at that folder. The constructor must read the user's file before it
 * changes the variable, since the path is looked up through it. An empty privateCopy_ means no
 * folder was made, and the destructor then does nothing.
 */
#include "run_settings_override.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string UserSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = config != nullptr && *config != '\0' ? config : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
  return base + "/Brindlewood/Kestrune.conf";
}

std::string SettingsWith(const std::map<std::string, std::string>& overrides) {
  std::ifstream in(UserSettingsPath(), std::ios::binary);
  std::ostringstream out;
  std::string line;
  while (in && std::getline(in, line)) {
    auto equals = line.find('=');
    // A line whose text before its first '=' is an overridden name is dropped: "a=b=c" goes when
    // "a" is overridden.
    if (equals != std::string::npos && overrides.count(line.substr(0, equals))) continue;
    out << line << '\n';
  }
  for (const auto& [name, value] : overrides) out << name << '=' << value << '\n';
  return out.str();
}

}  // namespace

RunSettingsOverride::RunSettingsOverride(const std::map<std::string, std::string>& overrides) {
  if (overrides.empty()) return;
  std::string pattern = (fs::temp_directory_path() / "kestrune-settings-XXXXXX").string();
  // mkdtemp replaces the X's in pattern itself, so pattern names the new folder afterwards.
  if (mkdtemp(pattern.data()) == nullptr) return;
  privateCopy_ = pattern;
  fs::create_directory(fs::path(privateCopy_) / "Brindlewood");
  std::string path = privateCopy_ + "/Brindlewood/Kestrune.conf";
  {
    std::ofstream out(path, std::ios::binary);
    out << SettingsWith(overrides);
  }
  // The user's settings may hold the administrator password.
  chmod(path.c_str(), S_IRUSR | S_IWUSR);
  setenv("XDG_CONFIG_HOME", privateCopy_.c_str(), 1);
}

RunSettingsOverride::~RunSettingsOverride() {
  if (privateCopy_.empty()) return;
  std::error_code ignored;
  fs::remove_all(privateCopy_, ignored);
}
