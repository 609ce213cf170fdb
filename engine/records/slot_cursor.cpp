#include "records/slot_cursor.h"

#include <string>

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "records/data_page.h"

namespace {

std::string OverlapText(uint32_t first, uint32_t last, uint16_t overlapped) {
  return (first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last)) +
         (overlapped == kOverlapsSlotArray ? " (the slot array)" : " (slot " + std::to_string(overlapped) + ")");
}

// Short enough for one log line.
constexpr size_t kLongestOverlapList = 8000;

}  // namespace

SlotCursor::SlotCursor(const PageReader& reader, const std::vector<PageListEntry>& pages, uint16_t relationId,
                       const ReadContext& context, QuarantineSink* quarantine)
    : reader_(reader),
      pages_(pages),
      relationId_(relationId),
      context_(context),
      quarantine_(quarantine),
      page_(reader.PageSize()) {}

void SlotCursor::Rewind() {
  started_ = false;
  entry_ = 0;
  slotIndex_ = 0;
  slotCount_ = 0;
  overlapping_ = 0;
  outOfPage_ = 0;
  reached_ = 0;
  lost_.clear();
}

// A page overwritten with other bytes whose type byte still reads as data
// carries another relation's id and another place in the sequence, or
// garbage in both: its records are none of this relation's. A page of the
// right place whose id alone differs lost a bit of the id, and is read.
bool SlotCursor::IsForeign(const ByteView& page) const {
  const uint16_t carried = page.U16(layout::kDataRelationOffset);
  if (carried == relationId_) return false;
  const uint32_t perPage = layout::RecordsPerPage(reader_.PageSize());
  const uint32_t place = pages_[entry_].firstRecord / perPage;
  const bool placed = perPage != static_cast<uint32_t>(-1) && page.U32(layout::kDataSequenceOffset) == place;
  context_.log.ErrorFormat("data page %u carries relation %u, not %u%s", pages_[entry_].page,
                           static_cast<unsigned>(carried), static_cast<unsigned>(relationId_),
                           placed ? ", in its place in the sequence: read as the relation's"
                                  : ", and another place in the sequence: its rows are lost");
  return !placed;
}

bool SlotCursor::LoadPage(size_t entry) {
  entry_ = entry;
  slotIndex_ = 0;
  const bool loaded = reader_.ReadPage(pages_[entry].page, page_.data());
  ++reached_;
  const ByteView view(page_.data(), page_.size());
  if (!loaded || view.U8(layout::kPageTypeOffset) != layout::kDataPageType) {
    lost_.push_back(pages_[entry].page);
    slotCount_ = 0;
    return false;
  }
  if (IsForeign(view)) {
    lost_.push_back(pages_[entry].page);
    slotCount_ = 0;
    return false;
  }
  slotCount_ = SlotCount(view);
  if (slotCount_ == 0) return false;
  overlaps_.Mark(view);
  LogOverlaps();
  return true;
}

// The passed-over slots of a page, each run of slots that overlap the same
// one as one item: a page of hundreds of slots naming one record logs one
// short line, not a line per slot.
void SlotCursor::LogOverlaps() {
  std::string passed;
  const auto flush = [&] {
    if (passed.empty()) return;
    context_.log.ErrorFormat("data page %u: slots passed over, each with the earlier slot whose bytes it names: %s",
                             pages_[entry_].page, passed.c_str());
    passed.clear();
  };
  for (uint32_t slot = 0; slot < slotCount_;) {
    const uint16_t overlapped = overlaps_.Overlapped(slot);
    if (overlapped == kOverlapsNothing) {
      ++slot;
      continue;
    }
    uint32_t last = slot;
    while (last + 1 < slotCount_ && overlaps_.Overlapped(last + 1) == overlapped) ++last;
    overlapping_ += last - slot + 1;
    passed += (passed.empty() ? "" : ", ") + OverlapText(slot, last, overlapped);
    if (passed.size() > kLongestOverlapList) flush();
    slot = last + 1;
  }
  flush();
}

bool SlotCursor::Next() {
  for (;;) {
    context_.cancel.ThrowIfSet();
    if (!started_) {
      started_ = true;
      if (pages_.empty()) return false;
      if (!LoadPage(0)) continue;
    } else if (++slotIndex_ >= slotCount_) {
      if (entry_ + 1 >= pages_.size()) {
        // With no slots left, a further call ends up here again and answers false.
        slotCount_ = 0;
        return false;
      }
      if (!LoadPage(entry_ + 1)) continue;
    }
    if (TakeCurrentSlot()) return true;
  }
}

// The slot's length or offset lost bits, so its bytes end nowhere: what it
// names on the page is kept, from its offset to the page's end.
void SlotCursor::QuarantineOutOfPage(const ByteView& page, const ::Slot& slot) {
  if (quarantine_ == nullptr || !quarantined_.IsNew(entry_, slotIndex_)) return;
  const ByteView onPage = slot.offset < page.Size() ? page.Sub(slot.offset, page.Size() - slot.offset) : ByteView();
  quarantine_->Keep({.relationId = relationId_,
                     .page = pages_[entry_].page,
                     .slot = slotIndex_,
                     .transaction = std::nullopt,
                     .reason = QuarantineReason::kSlotPastPage,
                     .length = slot.length,
                     .bytes = onPage});
}

bool SlotCursor::TakeCurrentSlot() {
  if (overlaps_.Overlapped(slotIndex_) != kOverlapsNothing) return false;
  const ByteView page(page_.data(), page_.size());
  const ::Slot slot = SlotAt(page, slotIndex_);
  slot_ = SlotBytes(page, slot);
  if (slot_.Empty() && !slot.IsEmpty() && slot.length != 0) {
    // Its length or offset lost bits: a record, or a piece of one, is lost.
    context_.log.ErrorFormat("data page %u: slot %u names bytes %u to %u, past the page's end; passed over",
                             pages_[entry_].page, slotIndex_, static_cast<unsigned>(slot.offset),
                             static_cast<unsigned>(slot.offset) + slot.length);
    ++outOfPage_;
    QuarantineOutOfPage(page, slot);
    return false;
  }
  const auto header = ReadRecordHeader(slot_, context_.ods);
  if (!header || !layout::IsPrimaryVersion(header->flags)) return false;
  header_ = *header;
  return true;
}
