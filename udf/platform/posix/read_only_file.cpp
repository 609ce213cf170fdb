/*
 * Opens a plain file by walking down from a folder, each step relative to the descriptor of the
 * one before, and then serves reads within the size measured at opening. The object owns the final
 * descriptor and closes it when destroyed. Reads carry their own offset and move no shared file
 * position. Apart from that, the code finds the folder the library was loaded from.
 */
#include "platform/read_only_file.h"

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace vorl_udf {
namespace {

// Closes the folder it holds when a step of the walk is done with it.
class Descriptor {
 public:
  explicit Descriptor(int value) : value_(value) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (value_ >= 0) ::close(value_);
  }
  int Get() const { return value_; }
  int Release() { return std::exchange(value_, -1); }
  void Reset(int value) {
    if (value_ >= 0) ::close(value_);
    value_ = value;
  }

 private:
  int value_;
};

}  // namespace

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::Open(const PathUnderFolder& path) {
  if (path.folder.empty() || path.names.empty()) return nullptr;
  Descriptor folder(::open(path.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The openat call finishes before Reset closes the parent it starts from. A failed step stores
  // -1, which ends the loop.
  for (std::size_t i = 0; folder.Get() >= 0 && i + 1 < path.names.size(); ++i)
    folder.Reset(::openat(folder.Get(), path.names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.Get() < 0) return nullptr;
  // Without O_NONBLOCK a FIFO planted under the data file's name would hold
  // the server in open() until someone writes to it.
  Descriptor file(::openat(folder.Get(), path.names.back().c_str(),
                           O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) return nullptr;
  struct stat info {};
  // Asks the open descriptor, not the name, so the file tested is the one read later.
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return nullptr;
  return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(file.Release(), static_cast<std::uint64_t>(info.st_size)));
}

ReadOnlyFile::~ReadOnlyFile() { ::close(static_cast<int>(handle_)); }

bool ReadOnlyFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  // Comparing the offset first keeps size_ - offset from wrapping. Of 10 bytes, 4 from offset 7
  // are refused, as only 3 remain.
  if (offset > size_ || out.size() > size_ - offset) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    // One pread may deliver less than asked, so the loop goes on from what it has.
    const ssize_t got = ::pread(static_cast<int>(handle_), out.data() + done, out.size() - done,
                                static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // the file shrank or failed under us
    done += static_cast<std::size_t>(got);
  }
  return true;
}

std::string LibraryFolder() {
  Dl_info info {};
  if (::dladdr(reinterpret_cast<const void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string library = info.dli_fname;
  const std::size_t slash = library.rfind('/');
  // A name without a slash tells no folder, and a library directly under the root also gives an
  // empty result.
  if (slash == std::string::npos || slash == 0) return {};
  return library.substr(0, slash);
}

}  // namespace vorl_udf
