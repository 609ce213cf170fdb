// The database file of the page image targets, in memory. Their build links
// the engine's file reader to this file instead of the system's, so that a
// page read costs a copy rather than two system calls, and writing an image
// costs nothing at all: the file keeps where its pieces are, not their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// The one path the engine's file reader opens in these targets.
inline constexpr const char* kMemoryFilePath = "memory-file";

// A file of a given size that reads as zeros but for the pieces written into
// it, a later piece over an earlier one.
class MemoryFile {
 public:
  static MemoryFile& Get();

  // Empties the file and gives it size bytes of zeros.
  void Reset(uint64_t size);
  // The bytes are not copied: they must stay as they are until the next
  // Reset.
  void Write(const uint8_t* bytes, size_t length, uint64_t offset);

  uint64_t Size() const { return size_; }
  // Reads up to length bytes at offset, fewer at the end of the file.
  size_t ReadAt(uint64_t offset, uint8_t* buffer, size_t length) const;

 private:
  struct Piece {
    uint64_t offset;
    const uint8_t* bytes;
    size_t length;
  };

  uint64_t size_ = 0;
  std::vector<Piece> pieces_;
};

}  // namespace fuzz
