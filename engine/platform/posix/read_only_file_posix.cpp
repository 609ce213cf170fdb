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

namespace {

bool IsAccepted(const struct stat& info, FileKinds accepted) {
  return S_ISREG(info.st_mode) || (accepted == FileKinds::kRegularOrBlockDevice && S_ISBLK(info.st_mode));
}

}  // namespace

bool ReadOnlyFile::Open(const std::string& path, FileKinds accepted) {
  Close();
  refusedKind_ = false;
  // The kind is known before the open: opening some devices already acts
  // on them (a watchdog starts counting down).
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) return false;
  if (!IsAccepted(named, accepted)) {
    refusedKind_ = true;
    errno = S_ISDIR(named.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  // Without O_NONBLOCK a FIFO put in the file's place since would hold the
  // open until a writer comes; the check after it sees such a swap.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return false;
  }
  if (!IsAccepted(opened, accepted) || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    ::close(fd);
    refusedKind_ = true;
    errno = EINVAL;
    return false;
  }
  // Reads of a regular file or a disk wait for the disk as usual.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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
  if (!S_ISBLK(info.st_mode)) return static_cast<int64_t>(info.st_size);
  // A disk says its size only where its end is; reads go by offset, so the
  // position moved here is never used.
  const off_t end = ::lseek(static_cast<int>(handle_), 0, SEEK_END);
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

int64_t ReadOnlyFile::ModifiedTime() const {
  struct stat info {};
  if (handle_ < 0 || fstat(static_cast<int>(handle_), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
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
