#include "records/record_stream.h"

#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "records/data_page.h"

RecordStream::RecordStream(const PageReader& reader, const std::vector<PageListEntry>& pages,
                           const ReadContext& context)
    : reader_(reader),
      pages_(pages),
      context_(context),
      assembler_(reader, context),
      page_(reader.PageSize()),
      buffer_(kRecordBufferSize) {}

void RecordStream::Rewind() {
  started_ = false;
  entry_ = 0;
  slot_ = 0;
  slotCount_ = 0;
  record_ = {};
}

bool RecordStream::LoadPage(size_t entry) {
  entry_ = entry;
  slot_ = 0;
  const bool loaded = reader_.ReadPage(pages_[entry].page, page_.data());
  slotCount_ = loaded ? SlotCount(ByteView(page_.data(), page_.size())) : 0;
  return slotCount_ != 0;
}

bool RecordStream::Next() {
  for (;;) {
    context_.cancel.ThrowIfSet();
    if (!started_) {
      started_ = true;
      if (pages_.empty()) return false;
      if (!LoadPage(0)) continue;
    } else if (++slot_ >= slotCount_) {
      if (entry_ + 1 >= pages_.size()) {
        slotCount_ = 0;
        return false;
      }
      if (!LoadPage(entry_ + 1)) continue;
    }
    if (DecodeCurrentSlot()) return true;
  }
}

bool RecordStream::DecodeCurrentSlot() {
  const ByteView page(page_.data(), page_.size());
  const Slot slot = SlotAt(page, slot_);
  if (slot.IsEmpty() || !page.Contains(slot.offset, slot.length) || slot.length <= layout::kRecordFlagsOffset) {
    return false;
  }
  const ByteView record = page.Sub(slot.offset, slot.length);
  if (!layout::IsPrimaryRecord(record.U8(layout::kRecordFlagsOffset))) return false;
  const size_t formatAt = slot.offset + layout::kRecordFormatOffset;
  record_.format = page.Contains(formatAt, 1) ? page.U8(formatAt) : 0;
  record_.recordNumber = pages_[entry_].firstRecord + slot_;
  const size_t decoded = assembler_.Assemble(record, buffer_.data(), buffer_.size());
  record_.bytes = ByteView(buffer_.data(), decoded);
  return true;
}
