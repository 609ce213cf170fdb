#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/private_files.h"

namespace platform {

namespace {

constexpr mode_t kUserOnlyFolder = S_IRWXU;
constexpr mode_t kUserOnlyFile = S_IRUSR | S_IWUSR;

// The descriptor as a stream, or the error; the descriptor is closed either way.
OpenedFile StreamOf(int fd, const char* mode) {
  if (fd < 0) return {nullptr, errno};
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    return {nullptr, error};
  }
  return {file, 0};
}

}  // namespace

bool IsNameTaken(int error) { return error == EEXIST; }

int CreateNewFolder(const std::string& path) {
  // mkdir makes nothing where a link lies, dangling or not.
  return ::mkdir(path.c_str(), kUserOnlyFolder) == 0 ? 0 : errno;
}

int MakePrivateFolder(const std::string& path) {
  const int made = CreateNewFolder(path);
  if (made != EEXIST) return made;
  // Opening without following a link, then asking the open folder, leaves
  // no moment for the name to be swapped between the question and the answer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  int error = ::fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0 && info.st_uid != ::geteuid()) error = EPERM;
  if (error == 0 && (info.st_mode & 0777) != kUserOnlyFolder && ::fchmod(fd, kUserOnlyFolder) != 0) error = errno;
  ::close(fd);
  return error;
}

OpenedFile CreateNewFile(const std::string& path, const char* mode) {
  const int access = std::strchr(mode, '+') != nullptr ? O_RDWR : O_WRONLY;
  const int fd = ::open(path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kUserOnlyFile);
  return StreamOf(fd, mode);
}

OpenedFile OpenLogForAppend(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from holding the run in open(); it is refused below.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, kUserOnlyFile);
  if (fd < 0) return {nullptr, errno};
  struct stat info {};
  int error = ::fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(info.st_mode)) error = EINVAL;
  if (error == 0 && ::fcntl(fd, F_SETFL, O_APPEND) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    return {nullptr, error};
  }
  return StreamOf(fd, "ab");
}

bool IsOwnFile(std::FILE* file) {
  struct stat info {};
  return file != nullptr && ::fstat(fileno(file), &info) == 0 && info.st_uid == ::geteuid();
}

}  // namespace platform
