// Slots of a data page that name bytes another slot of the page already
// names, or bytes of the page's own header and slot array.
//
// The server gives every record, fragment and blob of a page bytes of its
// own, after the slot array: two slots that share a byte are damage, and
// reading both would give the same stored bytes twice (a page of slots that
// all name one record would give that record hundreds of times). Which of
// two such slots is the true one cannot be told from the bytes, so the one
// first in slot order keeps them and every later one is passed over. A slot
// too short for the shortest record header holds no record and keeps no
// bytes: a slot cut short by damage costs no sound record its place.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/byte_view.h"

// What a slot that is passed over overlaps.
constexpr uint16_t kOverlapsNothing = 0xFFFF;
constexpr uint16_t kOverlapsSlotArray = 0xFFFE;

// The slots of one page at a time, for a reader that takes every slot of it:
// marked once per page by a sort of the page's slot ranges.
class SlotOverlaps {
 public:
  // Marks the slots of page. No allocation once the largest page's slots
  // had room.
  void Mark(const ByteView& page);
  // The first slot before slot whose bytes it shares, kOverlapsSlotArray
  // when it names bytes of the header or slot array, or kOverlapsNothing.
  uint16_t Overlapped(uint32_t slot) const {
    return slot < overlapped_.size() ? overlapped_[slot] : kOverlapsNothing;
  }

 private:
  std::vector<uint64_t> ranges_;
  std::vector<uint16_t> overlapped_;
};

// The same answer for one slot of a page, for a reader that takes one slot
// of a page it reads: found by going over the slots before it.
uint16_t OverlappedSlot(const ByteView& page, uint32_t slot);
