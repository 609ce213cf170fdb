// The slots of a data page, read through the page's bounds.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pages/byte_view.h"
#include "pages/page_layout.h"

struct Slot {
  uint16_t offset = 0;
  uint16_t length = 0;

  bool IsEmpty() const { return offset == 0 && length == 0; }
};

// The page's slot count, never more than a page can hold.
inline uint32_t SlotCount(const ByteView& page) {
  return std::min<uint32_t>(page.U16(layout::kDataSlotCountOffset), layout::SlotBound(static_cast<uint32_t>(page.Size())));
}

inline Slot SlotAt(const ByteView& page, uint32_t index) {
  const size_t at = layout::kDataSlotsOffset + layout::kSlotSize * static_cast<size_t>(index);
  return {page.U16(at), page.U16(at + 2)};
}

// The bytes a slot names, or nothing when it is empty or leaves the page.
inline ByteView SlotBytes(const ByteView& page, const Slot& slot) {
  if (slot.IsEmpty() || !page.Contains(slot.offset, slot.length)) return {};
  return page.Sub(slot.offset, slot.length);
}
