// The primary versions of a relation's records, page by page in the order
// of its page list and slot by slot: where each record's versions start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/byte_view.h"
#include "pages/page_list.h"
#include "pages/read_context.h"
#include "records/data_page.h"
#include "records/quarantine_sink.h"
#include "records/record_header.h"
#include "records/slot_overlaps.h"

class PageReader;

class SlotCursor {
 public:
  // pages: the data pages of the relation relationId; a page of another
  // relation among them is a lost one. quarantine: where a slot past its
  // page's end goes with the bytes it names on the page; none keeps nothing.
  SlotCursor(const PageReader& reader, const std::vector<PageListEntry>& pages, uint16_t relationId,
             const ReadContext& context, QuarantineSink* quarantine = nullptr);

  // Starts again before the first record.
  void Rewind();
  // Moves to the next slot that holds a primary version; false when none is
  // left. A page that cannot be read holds none. A slot whose bytes an
  // earlier slot of its page also names is passed over (SlotOverlaps), and
  // the log names each page's. Throws when cancelled.
  bool Next();

  // The current slot's bytes and header.
  const ByteView& Slot() const { return slot_; }
  const RecordHeader& Header() const { return header_; }
  uint32_t RecordNumber() const { return pages_[entry_].firstRecord + slotIndex_; }
  // The page list entry the current record stands on, and its slot there.
  size_t Entry() const { return entry_; }
  uint32_t SlotIndex() const { return slotIndex_; }
  // The slots of any kind passed over so far for naming bytes of another.
  uint64_t OverlappingSlots() const { return overlapping_; }
  // The slots passed over so far for naming bytes past the page's end.
  uint64_t OutOfPageSlots() const { return outOfPage_; }
  // The pages reached so far, and those of them that read as no data page:
  // the page list names data pages of its relation only, so each of those
  // is a lost one.
  uint64_t PagesReached() const { return reached_; }
  uint64_t LostPages() const { return lost_.size(); }
  // Their page numbers, in the order they were reached.
  const std::vector<uint32_t>& LostPageNumbers() const { return lost_; }

 private:
  bool LoadPage(size_t entry);
  void LogOverlaps();
  bool TakeCurrentSlot();

  bool IsForeign(const ByteView& page) const;
  void QuarantineOutOfPage(const ByteView& page, const ::Slot& slot);

  const PageReader& reader_;
  const std::vector<PageListEntry>& pages_;
  uint16_t relationId_;
  const ReadContext& context_;
  QuarantineSink* quarantine_;
  QuarantinePlace quarantined_;
  std::vector<uint8_t> page_;
  size_t entry_ = 0;
  uint32_t slotIndex_ = 0;
  uint32_t slotCount_ = 0;
  bool started_ = false;
  ByteView slot_;
  RecordHeader header_;
  SlotOverlaps overlaps_;
  uint64_t overlapping_ = 0;
  uint64_t outOfPage_ = 0;
  uint64_t reached_ = 0;
  std::vector<uint32_t> lost_;
};
