// The engine's paths are UTF-8 text on every system. std::filesystem reads a
// narrow path in the system's code page on Windows, so paths cross over to
// it as char8_t, which it always reads as UTF-8.
#pragma once

#include <filesystem>
#include <string>

namespace paths {

inline std::filesystem::path FileSystemPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The folder as an absolute path in the system's own separators, without a
// trailing one: scripts name files by full path and may run from anywhere.
inline std::string AbsoluteFolder(const std::string& utf8) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(FileSystemPath(utf8), error);
  if (error) folder = FileSystemPath(utf8);
  // make_preferred: a folder given with '/' on Windows is still named with '\'.
  std::string path = Utf8Path(folder.lexically_normal().make_preferred());
  const auto separator = static_cast<char>(std::filesystem::path::preferred_separator);
  while (path.size() > 1 && (path.back() == '/' || path.back() == separator)) path.pop_back();
  return path;
}

}  // namespace paths
