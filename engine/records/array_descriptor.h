// The descriptor an array value starts with. The server keeps an array as a
// blob whose bytes are this descriptor followed by the elements, so every
// stored array says its own element type and bounds, whatever became of
// the column's domain:
//
//    0      1      2            4              6             8          12            16
//   +------+------+------------+--------------+-------------+----------+-------------+
//   | ver  | dims | struct cnt | element len  | descr. len  | count    | total len   |
//   +------+------+------------+--------------+-------------+----------+-------------+
//   then one entry per dimension, 24 bytes (32 where a 64-bit server of
//   Firebird 2.5 or older kept an 8-byte address in the element's
//   descriptor):
//   +----------------------------------------+------------+---------+---------+
//   | element descriptor: type, scale, length,| stride     | lower   | upper   |
//   | sub type, flags, address (4 or 8)      | (4)        | (4)     | (4)     |
//   +----------------------------------------+------------+---------+---------+
//   Only the first entry's element descriptor is filled in; the others'
//   hold whatever memory the server had there.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pages/byte_view.h"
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
