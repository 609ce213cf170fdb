// Slot N of page P, read where one record names another's place: an older
// version, a fragment, a blob. The page is read, must be a data page, must
// have slot N in its slot array, and the slot's bytes must lie inside it;
// anything else is damage in the name, and the read says which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/byte_view.h"

class PageReader;

enum class SlotFault {
  kNone,
  kTooManyReads,  // the walk read more slots than any sound one does
  kUnreadablePage,
  kNoDataPage,
  kNoSuchSlot,    // past the page's slot count
  kSharedBytes,   // an earlier slot of the page names its bytes
  kEmpty,
  kOutsidePage,   // its offset or length leaves the page
};

struct SlotRead {
  SlotFault fault = SlotFault::kNone;
  ByteView page;   // the whole page, when it was read as a data page
  ByteView bytes;  // the slot's bytes, when fault is kNone

  bool Found() const { return fault == SlotFault::kNone; }
};

enum class SharedSlots {
  kPassOver,  // a slot that shares bytes with an earlier one is refused
  kRead,
};

class PageSlotReader {
 public:
  // mostReads: the slots one walk may read; a walk that names more is a
  // loop or damage, and its next read answers kTooManyReads.
  PageSlotReader(const PageReader& reader, size_t mostReads, SharedSlots shared);

  // Starts a new walk: the count of its reads starts again, and its pages
  // are read anew.
  void StartWalk() {
    reads_ = 0;
    tried_ = false;
  }
  // The page and bytes of slot `slot` of page `page`, valid until the next
  // read. Within a walk, the page last read is not read again.
  SlotRead Read(uint32_t page, uint32_t slot);

 private:
  bool Load(uint32_t page);

  const PageReader& reader_;
  size_t mostReads_;
  SharedSlots shared_;
  size_t reads_ = 0;
  std::vector<uint8_t> page_;
  uint32_t pageNumber_ = 0;
  bool loaded_ = false;
  bool tried_ = false;
};
