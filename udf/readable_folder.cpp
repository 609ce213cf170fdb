#include "readable_folder.h"

#include <algorithm>

#include "blob_data_file.h"

namespace vorl_udf {
namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

bool IsAbsolute(std::string_view path) {
  if (path.empty()) return false;
  if (IsSeparator(path[0])) return true;
#ifdef _WIN32
  return path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]);
#else
  return false;
#endif
}

// Windows compares names without regard to case; a difference beyond ASCII
// merely refuses a path the system would have taken.
bool SameCharacter(char a, char b) {
#ifdef _WIN32
  if (IsSeparator(a) && IsSeparator(b)) return true;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
#else
  return a == b;
#endif
}

bool LiesUnder(std::string_view path, std::string_view folder) {
  if (path.size() <= folder.size() || !IsSeparator(path[folder.size()])) return false;
  for (std::size_t i = 0; i < folder.size(); ++i)
    if (!SameCharacter(path[i], folder[i])) return false;
  return true;
}

bool IsUsableName(std::string_view name) {
  if (name == "." || name == "..") return false;
#ifdef _WIN32
  // "name:stream" would open a stream of the file rather than the file.
  if (name.find(':') != std::string_view::npos) return false;
#endif
  return true;
}

}  // namespace

std::vector<std::string> ParseReadableFolders(std::string_view text) {
  std::vector<std::string> folders;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    while (line.size() > 1 && IsSeparator(line.back())) line.remove_suffix(1);
    if (!IsAbsolute(line) || line.size() == 1 || line.ends_with(':') ||
        line.find('\0') != std::string_view::npos)
      continue;
    folders.emplace_back(line);
  }
  return folders;
}

std::optional<PathUnderFolder> ConfinePath(std::string_view argument, const std::vector<std::string>& folders) {
  if (argument.empty() || folders.empty() || argument.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string* folder = &folders.front();
  if (IsAbsolute(argument)) {
    folder = nullptr;
    for (const std::string& candidate : folders)
      if (LiesUnder(argument, candidate)) {
        folder = &candidate;
        break;
      }
    if (folder == nullptr) return std::nullopt;
    argument.remove_prefix(folder->size());
  }
  // A trailing separator names a folder, whatever the name before it.
  if (IsSeparator(argument.back())) return std::nullopt;
  PathUnderFolder path{*folder, {}};
  while (!argument.empty()) {
    std::size_t end = 0;
    while (end < argument.size() && !IsSeparator(argument[end])) ++end;
    const std::string_view name = argument.substr(0, end);
    argument.remove_prefix(std::min(end + 1, argument.size()));
    if (name.empty()) continue;
    if (!IsUsableName(name)) return std::nullopt;
    path.names.emplace_back(name);
  }
  if (path.names.empty() || !IsBlobDataFileName(path.names.back())) return std::nullopt;
  return path;
}

}  // namespace vorl_udf
