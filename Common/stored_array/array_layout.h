// The descriptor an array value starts with. The server keeps an array as a
// blob whose bytes are this descriptor followed by the elements, so every
// stored array says its own element type and bounds, whatever became of
// the column's domain. Header only: the server function library reads saved
// arrays by the same layout without the engine.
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

#include <cstddef>
#include <cstdint>

namespace array_layout {
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeadBytes = 16;
constexpr std::size_t kVersionAt = 0;
constexpr std::size_t kDimensionsAt = 1;
constexpr std::size_t kElementLengthAt = 4;
constexpr std::size_t kDescriptorLengthAt = 6;
constexpr std::size_t kCountAt = 8;
constexpr std::size_t kTotalLengthAt = 12;
constexpr std::uint8_t kMostDimensions = 16;
// An element descriptor with a 4-byte address (or the 4-byte offset later
// versions keep there), and one with an 8-byte address; the bounds follow
// the element descriptor and the dimension's stride.
constexpr std::size_t kNarrowEntry = 24;
constexpr std::size_t kWideEntry = 32;
constexpr std::size_t kNarrowBoundsAt = 16;
constexpr std::size_t kWideBoundsAt = 20;
}  // namespace array_layout
