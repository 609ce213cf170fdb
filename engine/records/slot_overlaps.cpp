#include "records/slot_overlaps.h"

#include <algorithm>

#include "pages/page_layout.h"
#include "records/data_page.h"

namespace {

struct Range {
  uint32_t begin = 0;
  uint32_t end = 0;  // 0 when the slot names no bytes it could keep
};

// The bytes a slot keeps: none when it is empty, leaves the page or is too
// short for any record header.
Range KeptRange(const ByteView& page, const Slot& slot) {
  if (slot.length < layout::kWholeHeaderSize || !page.Contains(slot.offset, slot.length)) return {};
  return {slot.offset, static_cast<uint32_t>(slot.offset) + slot.length};
}

// Where the page's records may start: past its header and slot array.
uint32_t SlotArrayEnd(uint32_t slotCount) { return layout::kDataSlotsOffset + layout::kSlotSize * slotCount; }

}  // namespace

void SlotOverlaps::Mark(const ByteView& page) {
  const uint32_t count = SlotCount(page);
  const uint32_t arrayEnd = SlotArrayEnd(count);
  overlapped_.assign(count, kOverlapsNothing);
  ranges_.clear();
  // One key per slot that keeps bytes, ordered by where they begin: begin,
  // end and slot number packed so that one sort of integers orders them.
  for (uint32_t slot = 0; slot < count; ++slot) {
    const Range range = KeptRange(page, SlotAt(page, slot));
    if (range.end == 0) continue;
    if (range.begin < arrayEnd) {
      overlapped_[slot] = kOverlapsSlotArray;
      continue;
    }
    ranges_.push_back(static_cast<uint64_t>(range.begin) << 40 | static_cast<uint64_t>(range.end) << 16 | slot);
  }
  std::sort(ranges_.begin(), ranges_.end());
  // A range overlaps exactly those after it in the order that begin before
  // it ends; on a sound page that is none, so the inner loop stops at once.
  for (size_t i = 0; i < ranges_.size(); ++i) {
    const uint32_t end = static_cast<uint32_t>(ranges_[i] >> 16) & 0xFFFFFF;
    const auto first = static_cast<uint16_t>(ranges_[i]);
    for (size_t k = i + 1; k < ranges_.size() && (ranges_[k] >> 40) < end; ++k) {
      const auto second = static_cast<uint16_t>(ranges_[k]);
      const uint16_t later = std::max(first, second);
      overlapped_[later] = std::min(overlapped_[later], std::min(first, second));
    }
  }
}

uint16_t OverlappedSlot(const ByteView& page, uint32_t slot) {
  const uint32_t count = SlotCount(page);
  if (slot >= count) return kOverlapsNothing;
  const Range range = KeptRange(page, SlotAt(page, slot));
  if (range.end == 0) return kOverlapsNothing;
  if (range.begin < SlotArrayEnd(count)) return kOverlapsSlotArray;
  for (uint32_t earlier = 0; earlier < slot; ++earlier) {
    const Range other = KeptRange(page, SlotAt(page, earlier));
    if (other.end != 0 && other.begin >= SlotArrayEnd(count) && other.begin < range.end && range.begin < other.end) {
      return static_cast<uint16_t>(earlier);
    }
  }
  return kOverlapsNothing;
}
