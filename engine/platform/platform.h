// The few operating-system services the engine needs, behind one small
// interface so that the rest of the engine stays portable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The separator the engine writes into paths, scripts included.
#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// True for every character that ends a folder part of a path on this system.
bool IsPathSeparator(char c);

std::optional<std::string> EnvironmentValue(const char* name);
// The system's temporary folder, without a trailing separator.
std::string SystemTempPath();
std::optional<std::string> CurrentDirectory();
std::optional<std::string> ComputerName();
int ProcessId();

// The calling thread's last system error, and the system's text for a code
// (empty when the system has none).
int LastSystemError();
void ClearLastSystemError();
std::string SystemErrorText(int code);
// Whether the code says that the file, or a folder on its path, does not exist.
bool IsNotFoundError(int code);

// The places where a log may go when the host's path cannot be used, in the
// order they are tried.
std::vector<std::string> LogFallbackRoots();
// Creates folder, for the user alone, when it does not exist yet. True when
// it exists afterwards.
bool EnsureFolder(const std::string& folder);
// remove for a UTF-8 path. True when the file is gone.
bool RemoveFile(const std::string& path);
// Gives the file from the name to, replacing what is there, in one step
// where the system allows it. 0, or the system error.
int RenameFile(const std::string& from, const std::string& to);
// Free bytes on the volume that holds path; 0 when unknown.
uint64_t FreeSpace(const std::string& path);

// Tells the person at the machine something that cannot wait for the log.
void ShowMessage(const char* caption, const char* text);

// Local broken-down time of a time stamp.
struct LocalTime {
  int year, month, day, hour, minute, second;  // month 1..12
};
LocalTime ToLocalTime(int64_t secondsSinceEpoch);
int64_t NowSeconds();

}  // namespace platform
