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

SlotCursor::SlotCursor(const PageReader& reader, const std::vector<PageListEntry>& pages, const ReadContext& context)
    : reader_(reader), pages_(pages), context_(context), page_(reader.PageSize()) {}

void SlotCursor::Rewind() {
  started_ = false;
  entry_ = 0;
  slotIndex_ = 0;
  slotCount_ = 0;
  overlapping_ = 0;
  reached_ = 0;
  lost_ = 0;
}

bool SlotCursor::LoadPage(size_t entry) {
  entry_ = entry;
  slotIndex_ = 0;
  const bool loaded = reader_.ReadPage(pages_[entry].page, page_.data());
  ++reached_;
  if (!loaded || page_[layout::kPageTypeOffset] != layout::kDataPageType) {
    ++lost_;
    slotCount_ = 0;
    return false;
  }
  slotCount_ = SlotCount(ByteView(page_.data(), page_.size()));
  if (slotCount_ == 0) return false;
  overlaps_.Mark(ByteView(page_.data(), page_.size()));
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
        slotCount_ = 0;
        return false;
      }
      if (!LoadPage(entry_ + 1)) continue;
    }
    if (TakeCurrentSlot()) return true;
  }
}

bool SlotCursor::TakeCurrentSlot() {
  if (overlaps_.Overlapped(slotIndex_) != kOverlapsNothing) return false;
  const ByteView page(page_.data(), page_.size());
  slot_ = SlotBytes(page, SlotAt(page, slotIndex_));
  const auto header = ReadRecordHeader(slot_, context_.ods);
  if (!header || !layout::IsPrimaryVersion(header->flags)) return false;
  header_ = *header;
  return true;
}
