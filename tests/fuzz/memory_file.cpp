/*
 * Serves the engine's file reads from pieces of memory laid over a file of zeros. Each open
 * ReadOnlyFile reads through the single MemoryFile, so Reset and Write must come before the engine
 * reads. Open, Close and the moves only change a mark in the handle, and failures set errno as
 * system calls do.
 */
#include "memory_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/read_only_file.h"

namespace fuzz {

MemoryFile& MemoryFile::Get() {
  static MemoryFile file;
  return file;
}

void MemoryFile::Reset(uint64_t size) {
  size_ = size;
  pieces_.clear();
}

void MemoryFile::Write(const uint8_t* bytes, size_t length, uint64_t offset) {
  pieces_.push_back({offset, bytes, length});
}

// Zeros the part inside the file, then copies the overlap of each piece in the order written, so
// later pieces win. With a piece of 200 bytes at 1050, reading 100 bytes at 1000 copies 50 bytes
// to buffer + 50.
size_t MemoryFile::ReadAt(uint64_t offset, uint8_t* buffer, size_t length) const {
  if (offset >= size_) return 0;
  const auto read = static_cast<size_t>(std::min<uint64_t>(length, size_ - offset));
  std::memset(buffer, 0, read);
  const uint64_t end = offset + read;
  for (const Piece& piece : pieces_) {
    const uint64_t from = std::max(offset, piece.offset);
    const uint64_t to = std::min(end, piece.offset + piece.length);
    if (from < to) std::memcpy(buffer + (from - offset), piece.bytes + (from - piece.offset), to - from);
  }
  return read;
}

}  // namespace fuzz

namespace platform {

ReadOnlyFile::~ReadOnlyFile() { Close(); }

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  handle_ = std::exchange(other.handle_, -1);
  return *this;
}

bool ReadOnlyFile::Open(const std::string& path, FileKinds) {
  Close();
  refusedKind_ = false;
  if (path != fuzz::kMemoryFilePath) {
    errno = ENOENT;
    return false;
  }
  // Not a system descriptor: IsOpen takes 0 or more as open.
  handle_ = 0;
  return true;
}

void ReadOnlyFile::Close() { handle_ = -1; }

bool ReadOnlyFile::IsOpen() const { return handle_ >= 0; }

int64_t ReadOnlyFile::Size() const {
  return IsOpen() ? static_cast<int64_t>(fuzz::MemoryFile::Get().Size()) : -1;
}

// The input in memory never changes while it is read.
int64_t ReadOnlyFile::ModifiedTime() const { return IsOpen() ? 0 : -1; }

int64_t ReadOnlyFile::ReadAt(uint64_t offset, void* buffer, size_t length) const {
  if (!IsOpen()) {
    errno = EBADF;
    return -1;
  }
  return static_cast<int64_t>(fuzz::MemoryFile::Get().ReadAt(offset, static_cast<uint8_t*>(buffer), length));
}

}  // namespace platform
