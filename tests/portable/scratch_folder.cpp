#include "scratch_folder.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <system_error>

#include "paths/file_system_path.h"

namespace portable_test {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  // create_directory says whether it made the folder, so a name another
  // process took meanwhile is simply drawn again.
  std::random_device random;
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = temp / (prefix + "-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      // The owner's alone, as a folder from mkdtemp is: what the tests
      // recover is nobody else's to read.
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder under " + PathText(temp));
}

ScratchFolder::~ScratchFolder() {
  const char* keep = std::getenv("KESTRUNE_KEEP_TEMP");
  // Unset, empty or beginning with 0 means remove; 1 keeps the folder.
  if (keep != nullptr && *keep != '\0' && *keep != '0') return;
  // An exception must not leave a destructor, so a folder that cannot be removed stays behind
  // silently.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Text() const { return PathText(path_); }

std::string ScratchFolder::Text(const std::string& name) const { return PathText(path_ / name); }

std::string PathText(const std::filesystem::path& path) {
  std::filesystem::path preferred = path;
  return paths::Utf8Path(preferred.make_preferred());
}

}  // namespace portable_test
