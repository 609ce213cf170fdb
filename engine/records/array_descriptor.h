// An array value's descriptor as the engine reads it; its layout is drawn
// in stored_array/array_layout.h.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pages/byte_view.h"
#include "stored_array/array_layout.h"
#include "records/field_descriptor.h"

struct ArrayDescriptor {
  // The element as a format item describes a value: type, scale, length
  // (a VARCHAR's with its length word) and sub type.
  uint8_t elementType = 0;
  int8_t scale = 0;
  uint16_t elementLength = 0;
  int16_t subType = 0;
  std::vector<ArrayBound> bounds;
};

// The descriptor at the start of an array's bytes; nothing unless every
// part of it agrees with the rest (version, entry size, element length of
// its type, bounds, element count and total length) and the elements fit
// in the bytes.
std::optional<ArrayDescriptor> ReadArrayDescriptor(const ByteView& array);
