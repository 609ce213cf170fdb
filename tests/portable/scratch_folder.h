// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. Set KESTRUNE_KEEP_TEMP=1 to keep it for a look
// after a failed test.
#pragma once

#include <filesystem>
#include <string>

namespace portable_test {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "kestrune-test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The folder, or a file in it, as the UTF-8 text the engine takes, in the
  // system's own separators.
  std::string Text() const;
  std::string Text(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// The path as the engine takes it: UTF-8, in the system's own separators.
std::string PathText(const std::filesystem::path& path);

}  // namespace portable_test
