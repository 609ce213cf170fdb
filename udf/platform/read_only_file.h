#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vorl_udf {

// A regular file opened for reading only. Opening refuses anything that is
// not a plain file reached without following a link in its last component,
// so a planted link named like a data file cannot redirect the server.
class ReadOnlyFile {
 public:
  static std::unique_ptr<ReadOnlyFile> Open(const std::string& path);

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

}  // namespace vorl_udf
