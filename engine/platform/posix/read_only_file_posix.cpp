/*
 * Owns one file descriptor, with -1 for closed, and reads through it at explicit offsets. Moving
 * hands the descriptor over and leaves the source closed, so it is closed only once. Reads use no
 * shared file position, so one read does not disturb the next.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

ReadOnlyFile::~ReadOnlyFile() { Close(); }

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far would leak if it were overwritten.
    Close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

bool ReadOnlyFile::Open(const std::string& path) {
  Close();
  // O_CLOEXEC keeps the descriptor out of programs the process starts.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Opening a directory for reading succeeds on POSIX, so it is turned down here.
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    // Saved first because close may change errno; info starts zeroed, so a failed fstat keeps its
    // own error.
    int saved = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = saved;
    return false;
  }
  handle_ = fd;
  return true;
}

void ReadOnlyFile::Close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

bool ReadOnlyFile::IsOpen() const { return handle_ >= 0; }

int64_t ReadOnlyFile::Size() const {
  struct stat info {};
  if (handle_ < 0 || fstat(static_cast<int>(handle_), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

int64_t ReadOnlyFile::ReadAt(uint64_t offset, void* buffer, size_t length) const {
  if (handle_ < 0) {
    errno = EBADF;
    return -1;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  // pread may return fewer bytes than asked for before the end of the file.
  while (done < length) {
    ssize_t n = ::pread(static_cast<int>(handle_), out + done, length - done,
                        static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // A failure answers -1 even when earlier rounds already read some bytes.
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

}  // namespace platform
