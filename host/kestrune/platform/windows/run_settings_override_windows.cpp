/*
 * Copies the values of the user's registry key into a key named after the process id, writes the
 * overrides over them and names that key in an environment variable. The overrides must follow the
 * copying, so that they win over the user's values of the same name. privateCopy_ is set only once
 * the key exists, which tells the destructor whether there is anything to undo.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/wide_text.h"
#include "run_settings_override.h"

namespace {

constexpr wchar_t kUserKeyPath[] = L"Software\\Brindlewood\\Kestrune";
// The engine reads the key this names instead of the user's own.
constexpr wchar_t kUserKeyOverride[] = L"KESTRUNE_SETTINGS_KEY";

// Copies every value of the user's key, whatever its type, into copy.
void CopyUserValues(HKEY copy) {
  HKEY user = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserKeyPath, 0, KEY_READ, &user) != ERROR_SUCCESS) return;
  DWORD count = 0, longestName = 0, longestData = 0;
  if (RegQueryInfoKeyW(user, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                       &longestData, nullptr, nullptr) == ERROR_SUCCESS) {
    // The reported name length leaves out the closing null, hence one more character.
    std::wstring name(longestName + 1, L'\0');
    std::vector<BYTE> data(longestData + 1);
    for (DWORD index = 0; index < count; ++index) {
      // RegEnumValueW overwrites both lengths with the actual ones, so they are set back to the
      // full buffer sizes for each value.
      DWORD nameLength = static_cast<DWORD>(name.size());
      DWORD size = static_cast<DWORD>(data.size());
      DWORD type = 0;
      if (RegEnumValueW(user, index, name.data(), &nameLength, nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
        RegSetValueExW(copy, name.substr(0, nameLength).c_str(), 0, type, data.data(), size);
    }
  }
  RegCloseKey(user);
}

void SetText(HKEY key, const std::string& name, const std::string& value) {
  const std::wstring wide = platform::WideFromUtf8(value);
  // REG_SZ data is counted in bytes with its closing null: "ab" takes (2 + 1) * 2 = 6.
  RegSetValueExW(key, platform::WideFromUtf8(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                 static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

RunSettingsOverride::RunSettingsOverride(const std::map<std::string, std::string>& overrides) {
  if (overrides.empty()) return;
  // A volatile key: should the process die before it removes the copy, the
  // copy still goes when the user logs off.
  const std::wstring path = std::wstring(kUserKeyPath) + L" run " + std::to_wstring(GetCurrentProcessId());
  HKEY copy = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &copy,
                      nullptr) != ERROR_SUCCESS)
    return;
  CopyUserValues(copy);
  for (const auto& [name, value] : overrides) SetText(copy, name, value);
  RegCloseKey(copy);
  privateCopy_ = platform::Utf8FromWide(path);
  SetEnvironmentVariableW(kUserKeyOverride, path.c_str());
}

RunSettingsOverride::~RunSettingsOverride() {
  if (privateCopy_.empty()) return;
  SetEnvironmentVariableW(kUserKeyOverride, nullptr);
  // RegDeleteKeyW refuses a key that has subkeys; the copy is given values only.
  RegDeleteKeyW(HKEY_CURRENT_USER, platform::WideFromUtf8(privateCopy_).c_str());
}
