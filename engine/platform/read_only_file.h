// A file opened for reading only, read at 64-bit offsets. The engine never
// writes to the files it salvages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The kinds of file Open reads. Any other (a folder, a FIFO, a socket, a
// character device) is refused before it is read: a FIFO blocks its reader
// and /dev/zero never ends, and a database lies in neither.
enum class FileKinds {
  kRegular,
  kRegularOrBlockDevice,  // a disk given as the input file; not on Windows
};

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens an existing file of an accepted kind without waiting on it; false
  // when it cannot, with the system error kept, or RefusedKind() when it is
  // of another kind.
  bool Open(const std::string& path, FileKinds accepted = FileKinds::kRegular);
  // Whether the last Open found a file of a kind it does not read.
  bool RefusedKind() const { return refusedKind_; }
  void Close();
  bool IsOpen() const;

  // Size in bytes (a block device's too), or -1 when the system cannot tell.
  int64_t Size() const;
  // When the file's contents last changed, in the system's own units (only
  // compared with itself), or -1 when the system cannot tell.
  int64_t ModifiedTime() const;
  // Reads up to length bytes at offset; returns the count read (short at the
  // end of the file) or -1 on a read failure (LastSystemError tells why).
  int64_t ReadAt(uint64_t offset, void* buffer, size_t length) const;

 private:
  intptr_t handle_ = -1;
  bool refusedKind_ = false;
};

}  // namespace platform
