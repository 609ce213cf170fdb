#include <dlfcn.h>

#include <filesystem>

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

std::optional<SettingsKey> SettingsKey::OpenFactoryDefaults() {
  // The defaults lie beside the binary that holds this code: the engine
  // library, or a test program linked with the engine.
  Dl_info info {};
  if (dladdr(reinterpret_cast<void*>(&UserSettingsPath), &info) == 0 || info.dli_fname == nullptr)
    return std::nullopt;
  std::error_code ignored;
  auto module = std::filesystem::canonical(info.dli_fname, ignored);
  if (ignored) return std::nullopt;
  return FromFile((module.parent_path() / "kestrune-defaults.conf").string());
}

}  // namespace platform
