#include "scripts/time_zone_name.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// Offsets are kept as minutes plus 23:59, so that ids 0 to 2 x 1439 are
// offsets; regions count down from 65535 in the server's list order.
constexpr int32_t kOffsetBias = 24 * 60 - 1;
constexpr uint16_t kFirstRegion = 65535;
// The server accepts offsets of up to 14 hours either way.
constexpr int32_t kWidestOffset = 14 * 60;

constexpr const char* kRegionNames[] = {
#include "scripts/time_zone_names.inc"
};

}  // namespace

std::optional<int32_t> TimeZoneOffset(uint16_t zone) {
  if (zone > 2 * kOffsetBias) return std::nullopt;
  const int32_t minutes = static_cast<int32_t>(zone) - kOffsetBias;
  if (std::abs(minutes) > kWidestOffset) return std::nullopt;
  return minutes;
}

std::optional<std::string> TimeZoneName(uint16_t zone) {
  if (const auto offset = TimeZoneOffset(zone)) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", *offset < 0 ? '-' : '+', std::abs(*offset) / 60,
                  std::abs(*offset) % 60);
    return text;
  }
  const size_t index = kFirstRegion - zone;
  if (zone <= 2 * kOffsetBias || index >= std::size(kRegionNames)) return std::nullopt;
  return kRegionNames[index];
}
