#include <stdlib.h>
#include <windows.h>

#include <filesystem>

#include "environment_variable.h"
#include "paths/file_system_path.h"

namespace portable_test {

namespace {

std::wstring Wide(const std::string& utf8) { return paths::FileSystemPath(utf8).wstring(); }

}  // namespace

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const std::wstring wideName = Wide(name);
  const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (needed == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(needed, L'\0');
  value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), needed));
  return paths::Utf8Path(std::filesystem::path(value));
}

void SetEnvironmentValue(const std::string& name, const std::optional<std::string>& value) {
  // _wputenv_s changes the C runtime's copy as well as the process's, so
  // getenv and GetEnvironmentVariable agree; an empty value removes the name.
  _wputenv_s(Wide(name).c_str(), value ? Wide(*value).c_str() : L"");
}

const char* HomeFolderVariable() { return "USERPROFILE"; }

}  // namespace portable_test
