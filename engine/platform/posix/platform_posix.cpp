/*
 * Answers the engine's system questions on POSIX through libc calls and environment variables.
 * Failures come back as an empty optional, zero, false or an errno value, not as exceptions of its
 * own. LogFallbackRoots builds on SystemTempPath, and both read the environment through
 * EnvironmentValue.
 */
#include "platform/platform.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {

bool IsPathSeparator(char c) { return c == '/'; }

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string SystemTempPath() {
  std::string path = EnvironmentValue("TMPDIR").value_or("");
  // An unset TMPDIR and an empty one both end here. Trailing slashes then go, so "/var/tmp//"
  // gives "/var/tmp", while a lone "/" stays.
  if (path.empty()) path = "/tmp";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> CurrentDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

std::optional<std::string> ComputerName() {
  char buffer[256] = {};
  // The last byte is held back and stays zero, because a name cut to fit may come without a
  // terminator.
  if (gethostname(buffer, sizeof buffer - 1) != 0) return std::nullopt;
  return std::string(buffer);
}

int ProcessId() { return static_cast<int>(getpid()); }

int LastSystemError() { return errno; }

void ClearLastSystemError() { errno = 0; }

// ENOTDIR means that a part of the path used as a folder is something else, so nothing can exist
// below it.
bool IsNotFoundError(int code) { return code == ENOENT || code == ENOTDIR; }

std::string SystemErrorText(int code) {
  char buffer[1024] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : std::string();
#else
  if (strerror_r(code, buffer, sizeof buffer) != 0) return {};
  return std::string(buffer);
#endif
}

std::vector<std::string> LogFallbackRoots() {
  std::vector<std::string> roots;
  if (auto home = EnvironmentValue("HOME"); home && !home->empty()) roots.push_back(*home);
  roots.push_back(SystemTempPath());
  return roots;
}

uint64_t FreeSpace(const std::string& path) {
  struct statvfs info {};
  if (statvfs(path.c_str(), &info) != 0) return 0;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // bytes give 4096000.
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

int RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void ShowMessage(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

LocalTime ToLocalTime(int64_t secondsSinceEpoch) {
  std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm parts {};
  localtime_r(&t, &parts);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace platform
