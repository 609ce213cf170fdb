/*
 * Answers the engine's system questions on Windows through the wide-character API, turning UTF-8
 * arguments into UTF-16 on the way in and results back on the way out. Texts of unknown length are
 * fetched in two calls, one for the size and one for the content, and the second result is checked
 * because the value may change in between. Folder paths taken from the environment or the temp
 * setting lose their trailing separators before they are handed out.
 */
#include <windows.h>

#include <cstdio>
#include <ctime>

#include "platform/platform.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// "C:\Temp\" becomes "C:\Temp"; the loop stops at three characters, the length of a drive's root.
std::string WithoutTrailingSeparators(std::string path) {
  // "C:\" keeps its separator: without it the path names the drive's current folder.
  while (path.size() > 3 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::optional<std::string> EnvironmentValue(const char* name) {
  const std::wstring wideName = WideFromUtf8(name);
  DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  // Zero can mean more than a missing variable, so the error code decides: not found gives no
  // value, anything else an empty text.
  if (needed == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(needed, L'\0');
  DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
  // The first call counts the terminator and a successful second one does not: "abc" gives needed
  // 4, then length 3. A length of 4 or more means the value has outgrown the buffer, which then
  // holds nothing usable.
  if (length >= needed) return std::nullopt;  // changed between the two calls
  value.resize(length);
  return Utf8FromWide(value);
}

std::string SystemTempPath() {
  wchar_t buffer[MAX_PATH + 2] = {};
  DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // A result above the size offered is the size that would have been needed, not a length written,
  // so building a string from it would read past the buffer.
  if (length == 0 || length > MAX_PATH + 1) return "C:\\Windows\\Temp";
  return WithoutTrailingSeparators(Utf8FromWide(std::wstring(buffer, length)));
}

std::optional<std::string> CurrentDirectory() {
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::nullopt;
  std::wstring folder(needed, L'\0');
  DWORD length = GetCurrentDirectoryW(needed, folder.data());
  if (length == 0 || length >= needed) return std::nullopt;
  folder.resize(length);
  return Utf8FromWide(folder);
}

std::optional<std::string> ComputerName() {
  wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // Goes in as the buffer's capacity with the terminator and comes out as the name's length
  // without it.
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(buffer, &length)) return std::nullopt;
  return Utf8FromWide(std::wstring(buffer, length));
}

int ProcessId() { return static_cast<int>(GetCurrentProcessId()); }

// Later API calls on the same thread may overwrite this code, so it has to be read straight after
// the call that failed.
int LastSystemError() { return static_cast<int>(GetLastError()); }

void ClearLastSystemError() { SetLastError(0); }

bool IsNotFoundError(int code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

std::string SystemErrorText(int code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer,
  // hence the cast; LocalFree must release it once copied. IGNORE_INSERTS leaves placeholders such
  // as %1 alone, since no arguments are passed for them.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return {};
  std::string result = Utf8FromWide(std::wstring(text, length));
  LocalFree(text);
  // The system's texts end in a line break, which would split a log line.
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
    result.pop_back();
  return result;
}

std::vector<std::string> LogFallbackRoots() {
  std::vector<std::string> roots;
  if (auto profile = EnvironmentValue("USERPROFILE"); profile && !profile->empty())
    roots.push_back(WithoutTrailingSeparators(*profile));
  // Added whatever the profile gave, so the list is never empty.
  roots.push_back(SystemTempPath());
  return roots;
}

uint64_t FreeSpace(const std::string& path) {
  ULARGE_INTEGER available {};
  // The first output is what the calling user may still use, which a disk quota can make less than
  // the volume's free total.
  if (!GetDiskFreeSpaceExW(WideFromUtf8(path).c_str(), &available, nullptr, nullptr)) return 0;
  return static_cast<uint64_t>(available.QuadPart);
}

bool RemoveFile(const std::string& path) { return _wremove(WideFromUtf8(path).c_str()) == 0; }

int RenameFile(const std::string& from, const std::string& to) {
  // Written through, so that the new name is on the disk when this returns.
  const BOOL moved = MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  return moved ? 0 : static_cast<int>(GetLastError());
}

void ShowMessage(const char* caption, const char* text) {
  // A console program says it on its error stream; a program without one
  // (the wizard, a service's host) would otherwise say nothing at all.
  HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  if (errors != nullptr && errors != INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return;
  }
  MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
              MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

LocalTime ToLocalTime(int64_t secondsSinceEpoch) {
  std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm parts {};
  // Microsoft's localtime_s takes the result first and the time second, the reverse of POSIX
  // localtime_r.
  localtime_s(&parts, &t);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace platform
