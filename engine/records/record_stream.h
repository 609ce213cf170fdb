// The records of a relation as a reader of the committed state sees them:
// for each record the newest version that a committed transaction wrote,
// passing over the versions of transactions that never committed; a record
// whose newest committed version is its deletion is no row. Or, for the
// salvage of what is no row, every other version of every record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pages/page_list.h"
#include "pages/read_context.h"
#include "pages/transaction_inventory.h"
#include "records/record_view.h"
#include "records/slot_cursor.h"
#include "records/version_chain.h"

class PageReader;

// What a stream passed over, and why.
struct VersionCounts {
  uint64_t active = 0;   // versions of transactions that never ended
  uint64_t dead = 0;     // versions of transactions that rolled back
  uint64_t limbo = 0;    // versions of transactions left prepared
  uint64_t deleted = 0;  // records whose deletion committed
  uint64_t unknownState = 0;  // rows taken although their transaction's state is lost
  // Slots whose bytes another slot of their page names (SlotOverlaps), and
  // older versions and fragments named again (SlotClaims): no stored byte
  // is read for two rows.
  uint64_t overlapping = 0;

  uint64_t PassedOver() const { return active + dead + limbo + deleted + overlapping; }
  bool Any() const { return PassedOver() + unknownState != 0; }
};

enum class StreamContent {
  kRows,           // the committed state
  kOtherVersions,  // every version that is not a row: deleted, older, uncommitted
};

class RecordStream {
 public:
  // Without an inventory every record's newest version counts, as it must
  // for RDB$PAGES, which the inventory is found through. longestRecord: the
  // longest record the relation's formats read; a version that decodes
  // longer is only read so far (VersionChain).
  RecordStream(const PageReader& reader, const std::vector<PageListEntry>& pages, uint16_t relationId,
               const ReadContext& context, size_t longestRecord, const TransactionInventory* inventory = nullptr,
               StreamContent content = StreamContent::kRows, QuarantineSink* quarantine = nullptr);

  // Starts again before the first record.
  void Rewind();
  // Moves to the next row (or other version) and decodes it; false when
  // none is left. Throws when cancelled.
  bool Next();

  const RecordView& Record() const { return record_; }
  // Ends the current record's bytes at length, for bytes past its format's
  // end that only pad its slot.
  void EndRecordAt(size_t length) { record_.bytes = record_.bytes.Sub(0, std::min(length, record_.bytes.Size())); }
  // The page list entry the current record's primary version stands on.
  size_t Entry() const { return cursor_.Entry(); }
  // The current record's primary version: its slot on that page, and the
  // slot's bytes as the page holds them.
  uint32_t SlotIndex() const { return cursor_.SlotIndex(); }
  const ByteView& PrimarySlot() const { return cursor_.Slot(); }
  const VersionCounts& Counts() const { return counts_; }
  // The data pages reached so far, and those of them lost (SlotCursor).
  uint64_t PagesReached() const { return cursor_.PagesReached(); }
  uint64_t LostPages() const { return cursor_.LostPages(); }
  const std::vector<uint32_t>& LostPageNumbers() const { return cursor_.LostPageNumbers(); }
  // Slots passed over for naming bytes past their page's end (SlotCursor).
  uint64_t OutOfPageSlots() const { return cursor_.OutOfPageSlots(); }

 private:
  bool NextRow();
  bool NextOtherVersion();
  void CountOverlapping();
  void GatherOtherVersions();

  SlotCursor cursor_;
  VersionChain chain_;
  const TransactionInventory* inventory_;
  StreamContent content_;
  RecordView record_;
  VersionCounts counts_;
  // The other versions of the current record, copied out of the chain.
  struct Gathered {
    std::vector<uint8_t> bytes;
    RecordView view;
  };
  std::vector<Gathered> gathered_;
  size_t nextGathered_ = 0;
};
