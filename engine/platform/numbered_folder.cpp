#include "platform/numbered_folder.h"

#include "platform/private_files.h"

namespace platform {

namespace {

// Runs of one file in one second, or folders left by crashed runs, stay far
// below this; a name taken this often is somebody's doing, not chance.
constexpr int kMostNumbers = 100;

}  // namespace

NumberedFolder CreateNumberedFolder(const std::string& path) {
  int error = 0;
  for (int number = 1; number <= kMostNumbers; ++number) {
    const std::string candidate = number == 1 ? path : path + " " + std::to_string(number);
    error = CreateNewFolder(candidate);
    if (error == 0) return {candidate, 0};
    // Any failure but a taken name (no room, no right) fails every number.
    if (!IsNameTaken(error)) break;
  }
  return {{}, error};
}

}  // namespace platform
