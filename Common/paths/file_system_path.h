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

}  // namespace paths
