// The ids of RDB$CHARACTER_SETS that every server has under the same number.
#pragma once

#include <cstdint>

namespace character_set {
constexpr int16_t kNone = 0;
constexpr int16_t kOctets = 1;
constexpr int16_t kUtf8 = 4;
// NONE, OCTETS, ASCII, UNICODE_FSS and UTF8 are built into every server.
constexpr int16_t kLastBuiltIn = kUtf8;
}  // namespace character_set
