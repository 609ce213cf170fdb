/*
 * Replays differences over the newer version in place; on failure the record may already be partly
 * overwritten.
 */
#include "records/record_differences.h"

#include <cstring>

std::optional<size_t> ApplyDifferences(const ByteView& differences, uint8_t* record, size_t room) {
  size_t at = 0;
  size_t place = 0;
  while (at < differences.Size() && place < room) {
    const auto control = static_cast<int8_t>(differences.U8(at++));
    if (control > 0) {
      const auto count = static_cast<size_t>(control);
      if (count > room - place || !differences.Contains(at, count)) return std::nullopt;
      differences.CopyTo(record + place, at, count);
      place += count;
      at += count;
    } else {
      // 253 reads as -3 and keeps three bytes. Such a run can pass room, hence the check after the
      // loop.
      place += static_cast<size_t>(-control);
    }
  }
  if (place > room || at < differences.Size()) return std::nullopt;
  return place;
}
