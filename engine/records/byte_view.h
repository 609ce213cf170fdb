// A bounds-checked, read-only window on bytes of a page, a record or a blob.
// Every multi-byte value on disk is little-endian. A read that would leave
// the window raises DecodeError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "records/decode_error.h"

class ByteView {
 public:
  ByteView() = default;
  ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }

  bool Contains(size_t offset, size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  void Require(size_t offset, size_t length) const {
    if (!Contains(offset, length)) throw DecodeError("read outside its buffer");
  }

  uint8_t U8(size_t offset) const {
    Require(offset, 1);
    return data_[offset];
  }
  uint16_t U16(size_t offset) const {
    Require(offset, 2);
    return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
  }
  uint32_t U32(size_t offset) const {
    Require(offset, 4);
    return static_cast<uint32_t>(data_[offset]) | (static_cast<uint32_t>(data_[offset + 1]) << 8) |
           (static_cast<uint32_t>(data_[offset + 2]) << 16) |
           (static_cast<uint32_t>(data_[offset + 3]) << 24);
  }
  ByteView Sub(size_t offset, size_t length) const {
    Require(offset, length);
    return ByteView(data_ + offset, length);
  }
  void CopyTo(void* target, size_t offset, size_t length) const {
    Require(offset, length);
    if (length != 0) std::memcpy(target, data_ + offset, length);
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
