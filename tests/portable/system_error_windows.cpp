#include <windows.h>

#include <filesystem>

#include "paths/file_system_path.h"
#include "system_error.h"

namespace portable_test {

int FileNotFoundCode() { return ERROR_FILE_NOT_FOUND; }

// The text differs between Windows and wine, and between languages: it is
// asked of the system, without the line break it ends in.
std::string FileNotFoundText() {
  wchar_t text[512] = {};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      ERROR_FILE_NOT_FOUND, 0, text, 512, nullptr);
  std::wstring wide(text, length);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
  return paths::Utf8Path(std::filesystem::path(wide));
}

void SetLastSystemError(int code) { SetLastError(static_cast<DWORD>(code)); }

}  // namespace portable_test
