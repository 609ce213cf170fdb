#pragma once

#include <filesystem>
#include <string_view>

namespace kestrune::test {

// A fresh folder under the system temporary folder, removed with everything
// in it when the object goes. Set KESTRUNE_KEEP_TEMP=1 to keep it for a look
// after a failed test.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "kestrune");
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kestrune::test
