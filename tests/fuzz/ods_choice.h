// The versions and page sizes a fuzz input picks by one leading byte each.
// The seed cutter writes the byte of the file a seed comes from, so seeds
// start where real files are and mutations move between versions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pages/ods_version.h"

namespace fuzz {

inline constexpr std::array<OdsVersion, 9> kOdsChoices = {{
    {0, 10, 0},                          // InterBase 6
    {0, 10, 1},                          // InterBase 6.5, Firebird 1
    {0, 11, 0},                          // InterBase 7, names of 67 bytes
    {OdsVersion::kFirebirdFlag, 11, 0},  // Firebird 2.0
    {OdsVersion::kFirebirdFlag, 11, 1},  // Firebird 2.1
    {OdsVersion::kFirebirdFlag, 11, 2},  // Firebird 2.5
    {OdsVersion::kFirebirdFlag, 12, 0},  // Firebird 3
    {OdsVersion::kFirebirdFlag, 13, 0},  // Firebird 4
    {0, 12, 0},                          // InterBase 2007 and on
}};

inline constexpr std::array<uint16_t, 5> kPageSizeChoices = {1024, 2048, 4096, 8192, 16384};

inline OdsVersion OdsChoice(uint8_t byte) { return kOdsChoices[byte % kOdsChoices.size()]; }
inline uint16_t PageSizeChoice(uint8_t byte) { return kPageSizeChoices[byte % kPageSizeChoices.size()]; }

// The byte that picks a version, or the nearest one below it.
inline uint8_t OdsChoiceByte(const OdsVersion& ods) {
  uint8_t best = 0;
  for (size_t i = 0; i < kOdsChoices.size(); ++i) {
    const OdsVersion& choice = kOdsChoices[i];
    if (choice.IsFirebird() == ods.IsFirebird() && ods.AtLeast(choice.major, choice.minor)) best = static_cast<uint8_t>(i);
  }
  return best;
}

inline uint8_t PageSizeChoiceByte(uint16_t pageSize) {
  for (size_t i = 0; i < kPageSizeChoices.size(); ++i)
    if (kPageSizeChoices[i] == pageSize) return static_cast<uint8_t>(i);
  return 0;
}

}  // namespace fuzz
