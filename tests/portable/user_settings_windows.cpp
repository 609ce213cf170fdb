/*
 * Names a registry key after the process id, passes that name on in KESTRUNE_SETTINGS_KEY, and
 * stores each setting as a string value of the key. The key is deleted on construction, before
 * each write and on destruction; only Write creates it.
 */
#include <windows.h>

#include <filesystem>
#include <sstream>

#include "environment_variable.h"
#include "paths/file_system_path.h"
#include "user_settings.h"

namespace portable_test {

namespace {

std::wstring Wide(const std::string& utf8) { return paths::FileSystemPath(utf8).wstring(); }

// The engine reads this key in place of the user's own while the variable
// names it; the process id keeps programs running side by side apart.
std::string PrivateKeyPath() {
  return "Software\\Brindlewood\\Kestrune test " + std::to_string(GetCurrentProcessId());
}

}  // namespace

// keyPath must stay declared before keyName, which is initialised from it.
struct UserSettings::Store {
  std::string keyPath = PrivateKeyPath();
  EnvironmentVariable keyName{"KESTRUNE_SETTINGS_KEY", keyPath};
};

UserSettings::UserSettings() : store_(std::make_unique<Store>()) {
  // Windows reuses process ids, so a run that ended early may have left a key of this name.
  RegDeleteKeyW(HKEY_CURRENT_USER, Wide(store_->keyPath).c_str());
}

// The body runs before store_ is destroyed, so keyPath can still name the key; the variable is
// restored after that.
UserSettings::~UserSettings() { RegDeleteKeyW(HKEY_CURRENT_USER, Wide(store_->keyPath).c_str()); }

void UserSettings::Write(const std::string& lines) {
  const std::wstring keyPath = Wide(store_->keyPath);
  RegDeleteKeyW(HKEY_CURRENT_USER, keyPath.c_str());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    throw std::runtime_error("cannot make the registry key " + store_->keyPath);
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    // Split at the first equals sign: A=b=c gives the name A and the value b=c. A line without one
    // is skipped.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::wstring name = Wide(line.substr(0, equals));
    const std::wstring value = Wide(line.substr(equals + 1));
    // The size is in bytes and includes the closing null: RECREATE takes (8 + 1) * 2 = 18.
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

}  // namespace portable_test
