/*
 * Identifies a file by the device and inode numbers that stat or fstat reports, so paths and open
 * streams that lead to one file compare equal, hard links included.
 */
#include <sys/stat.h>

#include "platform/file_identity.h"

namespace platform {

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::optional<FileIdentity> IdentityOfFile(std::FILE* file) {
  struct stat info {};
  if (file == nullptr || ::fstat(fileno(file), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace platform
