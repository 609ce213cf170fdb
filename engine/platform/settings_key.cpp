/*
 * Keeps settings as a map from name to text, whichever source they come from. A file is read whole
 * and handed to the line parser, while ready-made values are moved in as they are.
 */
#include "platform/settings_key.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "paths/file_system_path.h"

namespace platform {

SettingsKey SettingsKey::FromText(const std::string& text) {
  SettingsKey key;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The file is read in binary, so CRLF line ends leave a carriage return here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    // Splits at the first equals sign, so "A=b=c" gives A the value "b=c"; a repeated name keeps
    // its last value, and spaces are kept.
    key.values_[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return key;
}

SettingsKey SettingsKey::FromValues(std::map<std::string, std::string> values) {
  SettingsKey key;
  key.values_ = std::move(values);
  return key;
}

std::optional<SettingsKey> SettingsKey::FromFile(const std::string& path) {
  std::ifstream in(paths::FileSystemPath(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return FromText(text.str());
}

std::optional<std::string> SettingsKey::ReadString(const char* name, size_t bufferSize) const {
  auto found = values_.find(name);
  // A 7-character value needs a bufferSize of at least 8.
  if (found == values_.end() || found->second.size() + 1 > bufferSize) return std::nullopt;
  return found->second;
}

}  // namespace platform
