/*
 * Walks a relation's data pages through one page buffer, so the bytes in slot_ last only until a
 * move loads another page. Next steps from slot to slot, LoadPage fills the buffer and sets the
 * slot count, and TakeCurrentSlot lets only primary versions through. An unreadable page counts no
 * slots, which sends the following round to the next entry.
 */
#include "records/slot_cursor.h"

#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "records/data_page.h"

SlotCursor::SlotCursor(const PageReader& reader, const std::vector<PageListEntry>& pages, const ReadContext& context)
    : reader_(reader), pages_(pages), context_(context), page_(reader.PageSize()) {}

void SlotCursor::Rewind() {
  started_ = false;
  entry_ = 0;
  slotIndex_ = 0;
  slotCount_ = 0;
}

bool SlotCursor::LoadPage(size_t entry) {
  entry_ = entry;
  slotIndex_ = 0;
  const bool loaded = reader_.ReadPage(pages_[entry].page, page_.data());
  slotCount_ = loaded ? SlotCount(ByteView(page_.data(), page_.size())) : 0;
  return slotCount_ != 0;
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

bool SlotCursor::TakeCurrentSlot() {
  const ByteView page(page_.data(), page_.size());
  slot_ = SlotBytes(page, SlotAt(page, slotIndex_));
  const auto header = ReadRecordHeader(slot_, context_.ods);
  if (!header || !layout::IsPrimaryVersion(header->flags)) return false;
  header_ = *header;
  return true;
}
