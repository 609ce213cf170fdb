/*
 * Locates the user's settings file under XDG_CONFIG_HOME, or under HOME's .config when that is
 * unset or empty, and loads it.
 */
#include "platform/platform.h"
#include "platform/settings_key.h"

namespace platform {

namespace {

std::string UserSettingsPath() {
  std::string base = EnvironmentValue("XDG_CONFIG_HOME").value_or("");
  if (base.empty()) base = EnvironmentValue("HOME").value_or("") + "/.config";
  return base + "/Brindlewood/Kestrune.conf";
}

}  // namespace

std::optional<SettingsKey> SettingsKey::OpenUserKey() { return FromFile(UserSettingsPath()); }

}  // namespace platform
