// The bytes of one fuzz input, taken from the front a field at a time. An
// input that runs out reads as zeros from there on, so that every input,
// however short, drives the decoder under test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pages/byte_view.h"

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
  // Up to length bytes; fewer where the input ends.
  ByteView Take(size_t length) {
    const size_t taken = length < Left() ? length : Left();
    const ByteView bytes(data_ + at_, taken);
    at_ += taken;
    return bytes;
  }
  ByteView Rest() { return Take(Left()); }
  size_t Left() const { return size_ - at_; }

 private:
  uint64_t Unsigned(size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint64_t{at_ < size_ ? data_[at_++] : uint8_t{0}} << (8 * i);
    return value;
  }

  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};
