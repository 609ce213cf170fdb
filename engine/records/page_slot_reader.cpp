/*
 * Fetches the bytes of one slot through a one-page buffer, testing each step before the next
 * relies on it. Both views in the result point into that buffer, which loading another page
 * overwrites.
 */
#include "records/page_slot_reader.h"

#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "records/data_page.h"
#include "records/slot_overlaps.h"

PageSlotReader::PageSlotReader(const PageReader& reader, size_t mostReads, SharedSlots shared)
    : reader_(reader), mostReads_(mostReads), shared_(shared) {}

bool PageSlotReader::Load(uint32_t page) {
  // A failed read is remembered too, so naming the same bad page again in one walk costs no second
  // attempt.
  if (tried_ && pageNumber_ == page) return loaded_;
  // Made at the first read: most readers that are made never read a slot.
  page_.resize(reader_.PageSize());
  loaded_ = reader_.ReadPage(page, page_.data());
  pageNumber_ = page;
  tried_ = true;
  return loaded_;
}

SlotRead PageSlotReader::Read(uint32_t page, uint32_t slot) {
  // Refused reads count as well, so a chain of bad names also comes to an end.
  if (reads_ >= mostReads_) return {SlotFault::kTooManyReads, {}, {}};
  ++reads_;
  if (!Load(page)) return {SlotFault::kUnreadablePage, {}, {}};
  const ByteView view(page_.data(), page_.size());
  if (view.U8(layout::kPageTypeOffset) != layout::kDataPageType) return {SlotFault::kNoDataPage, {}, {}};
  // The slot number must be within the array before its entry is looked at below.
  if (slot >= SlotCount(view)) return {SlotFault::kNoSuchSlot, view, {}};
  if (shared_ == SharedSlots::kPassOver && OverlappedSlot(view, slot) != kOverlapsNothing) {
    return {SlotFault::kSharedBytes, view, {}};
  }
  const Slot named = SlotAt(view, slot);
  if (named.length == 0) return {SlotFault::kEmpty, view, {}};
  if (!view.Contains(named.offset, named.length)) return {SlotFault::kOutsidePage, view, {}};
  return {SlotFault::kNone, view, view.Sub(named.offset, named.length)};
}
