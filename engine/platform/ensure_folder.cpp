/*
 * Creates a single folder level, not its missing parents; a folder that already stood there counts
 * as success.
 */
#include <filesystem>

#include "paths/file_system_path.h"
#include "platform/platform.h"

namespace platform {

bool EnsureFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path path = paths::FileSystemPath(folder);
  std::filesystem::create_directory(path, error);
  return std::filesystem::is_directory(path, error);
}

}  // namespace platform
