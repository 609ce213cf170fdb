#include "folder_files.h"

#include "file_text.h"

namespace kestrune::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(folder)) return files;
  const std::string prefix = folder.string() + static_cast<char>(fs::path::preferred_separator);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // The report says how this run read its file (the path, the times, the
    // header's state), and the quarantine what it could not place of it,
    // which two runs need not share: their own tests read them.
    const std::string name = entry.path().filename().string();
    if (entry.path().parent_path() == folder && (name.rfind("report.", 0) == 0 || name == "quarantine.txt")) continue;
    std::string text = ReadWhole(entry.path());
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
      text.erase(at, prefix.size());
    }
    if (entry.path().filename() == "recovery.complete") {
      const size_t ended = text.find("\nEnded: ");
      if (ended != std::string::npos) text.erase(ended + 1);
    }
    files[fs::relative(entry.path(), folder).generic_string()] = text;
  }
  return files;
}

std::string FirstDifference(const std::map<std::string, std::string>& got,
                            const std::map<std::string, std::string>& expected) {
  for (const auto& [name, text] : expected) {
    const auto found = got.find(name);
    if (found == got.end()) return name + " is missing";
    if (found->second != text) return name + " differs";
  }
  for (const auto& entry : got)
    if (expected.count(entry.first) == 0) return entry.first + " is extra";
  return "";
}

}  // namespace kestrune::test
