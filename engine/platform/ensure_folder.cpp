/*
 * Makes a folder, or accepts one already standing under that name, reached through a link or not.
 */
#include <filesystem>

#include "paths/file_system_path.h"
#include "platform/platform.h"
#include "platform/private_files.h"

namespace platform {

bool EnsureFolder(const std::string& folder) {
  if (CreateNewFolder(folder) == 0) return true;
  std::error_code error;
  return std::filesystem::is_directory(paths::FileSystemPath(folder), error);
}

}  // namespace platform
