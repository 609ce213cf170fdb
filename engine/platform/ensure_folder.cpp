#include <filesystem>

#include "platform/platform.h"

namespace platform {

bool EnsureFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace platform
