// A file opened for reading only, read at 64-bit offsets. The engine never
// writes to the files it salvages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens an existing file; false (with the system error kept) when it cannot.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const;

  // Size in bytes, or -1 when the system cannot tell.
  int64_t Size() const;
  // Reads up to length bytes at offset; returns the count read (short at the
  // end of the file) or -1 on a read failure (LastSystemError tells why).
  int64_t ReadAt(uint64_t offset, void* buffer, size_t length) const;

 private:
  intptr_t handle_ = -1;
};

}  // namespace platform
