#include <windows.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/platform.h"
#include "platform/settings_key.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

constexpr wchar_t kUserKeyPath[] = L"Software\\Brindlewood\\Kestrune";

// A host that changes settings for one run names a private key of its own
// here, as XDG_CONFIG_HOME points the posix build at a private file.
constexpr char kUserKeyOverride[] = "KESTRUNE_SETTINGS_KEY";

// The value as text: strings as they are, numbers in decimal, so that a key
// written by hand with a DWORD for LL_RECOVERY reads as the file's "1".
std::optional<std::string> ValueText(DWORD type, const std::vector<BYTE>& data, DWORD size) {
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return Utf8FromWide(text);
  }
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof number);
    return std::to_string(number);
  }
  return std::nullopt;
}

std::map<std::string, std::string> KeyValues(HKEY key) {
  std::map<std::string, std::string> values;
  DWORD count = 0, longestName = 0, longestData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                       &longestData, nullptr, nullptr) != ERROR_SUCCESS)
    return values;
  std::wstring name(longestName + 1, L'\0');
  std::vector<BYTE> data(longestData + sizeof(wchar_t));
  for (DWORD index = 0; index < count; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
      continue;
    if (auto text = ValueText(type, data, size)) values[Utf8FromWide(name.substr(0, nameLength))] = *text;
  }
  return values;
}

std::wstring UserKeyPath() {
  auto named = EnvironmentValue(kUserKeyOverride);
  return named && !named->empty() ? WideFromUtf8(*named) : std::wstring(kUserKeyPath);
}

}  // namespace

std::optional<SettingsKey> SettingsKey::OpenUserKey() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, UserKeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  auto values = KeyValues(key);
  RegCloseKey(key);
  return FromValues(std::move(values));
}

}  // namespace platform
