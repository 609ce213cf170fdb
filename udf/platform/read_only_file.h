#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorl_udf {

// A file named by the folder it lies in and the names on the way down from
// there: the folder itself is trusted, the names are not.
struct PathUnderFolder {
  std::string folder;
  // One name per step, the file's own last; none is empty, "." or "..".
  std::vector<std::string> names;
};

// A regular file opened for reading only. Opening walks down from the folder
// one name at a time without following a link at any step and refuses
// anything that is not a plain file at the end, so neither a planted link
// nor a linked folder on the way can lead the server out of the folder.
class ReadOnlyFile {
 public:
  static std::unique_ptr<ReadOnlyFile> Open(const PathUnderFolder& path);

  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();

  std::uint64_t Size() const { return size_; }

  // Fills `out` from `offset`; false when the file cannot supply every byte.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

 private:
  ReadOnlyFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}

  std::intptr_t handle_;  // a descriptor, or a Windows HANDLE
  std::uint64_t size_;
};

// The folder the running library was loaded from, without a trailing
// separator; empty when the system does not say.
std::string LibraryFolder();

}  // namespace vorl_udf
