// The one bounds-checked reader of the engine: a read-only window on bytes of
// a page, a record or a blob. Every multi-byte value on disk is
// little-endian. Callers that meet damage as a matter of course ask
// Contains first; a read that would still leave the window raises
// EngineError(kDamaged) instead of touching memory the window does not own.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "pages/engine_error.h"

class ByteView {
 public:
  ByteView() = default;
  ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

  bool Contains(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }
  void Require(size_t offset, size_t length) const {
    if (!Contains(offset, length)) throw EngineError(ErrorCode::kDamaged, "read outside its buffer");
  }

  uint8_t U8(size_t offset) const {
    Require(offset, 1);
    return data_[offset];
  }
  uint16_t U16(size_t offset) const { return Little<uint16_t>(offset); }
  uint32_t U32(size_t offset) const { return Little<uint32_t>(offset); }
  uint64_t U64(size_t offset) const { return Little<uint64_t>(offset); }
  int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
  int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  int64_t I64(size_t offset) const { return static_cast<int64_t>(U64(offset)); }
  float F32(size_t offset) const { return std::bit_cast<float>(U32(offset)); }
  double F64(size_t offset) const { return std::bit_cast<double>(U64(offset)); }

  ByteView Sub(size_t offset, size_t length) const {
    Require(offset, length);
    return ByteView(data_ + offset, length);
  }
  // Everything from offset on.
  ByteView From(size_t offset) const {
    Require(offset, 0);
    return ByteView(data_ + offset, size_ - offset);
  }
  std::string_view Text(size_t offset, size_t length) const {
    Require(offset, length);
    return {reinterpret_cast<const char*>(data_ + offset), length};
  }
  void CopyTo(void* target, size_t offset, size_t length) const {
    Require(offset, length);
    if (length != 0) std::memcpy(target, data_ + offset, length);
  }

 private:
  // On a little-endian machine one load, which a sanitizer checks once
  // rather than byte by byte.
  template <typename Unsigned>
  Unsigned Little(size_t offset) const {
    Require(offset, sizeof(Unsigned));
    Unsigned value = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&value, data_ + offset, sizeof value);
    } else {
      for (size_t i = sizeof value; i-- > 0;) value = static_cast<Unsigned>((value << 8) | data_[offset + i]);
    }
    return value;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
