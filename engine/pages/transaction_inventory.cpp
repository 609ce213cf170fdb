#include "pages/transaction_inventory.h"

#include <algorithm>

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"

namespace {

// Transaction 0 is the server's own and always committed.
constexpr uint64_t kSystemTransaction = 0;

}  // namespace

TransactionCounters ReadTransactionCounters(const ByteView& header, const OdsVersion& ods) {
  TransactionCounters counters;
  if (!header.Contains(layout::kHeaderNextTransactionOffset, 4)) return counters;
  counters.oldestInteresting = header.U32(layout::kHeaderOldestTransactionOffset);
  counters.oldestActive = header.U32(layout::kHeaderOldestActiveOffset);
  counters.next = header.U32(layout::kHeaderNextTransactionOffset);
  const uint32_t high = layout::HeaderTransactionHighOffset(ods);
  // The six bytes are three 16-bit high halves: next, oldest interesting, oldest active. A high
  // half of 1 over a low half of 5 gives 4294967301.
  if (!ods.IsFirebird3OrLater() || !header.Contains(high, 6)) return counters;
  counters.next |= uint64_t{header.U16(high)} << 32;
  counters.oldestInteresting |= uint64_t{header.U16(high + 2)} << 32;
  counters.oldestActive |= uint64_t{header.U16(high + 4)} << 32;
  return counters;
}

TransactionInventory::TransactionInventory(const PageReader& reader, const TransactionCounters& counters,
                                           const std::map<uint32_t, uint32_t>& pagesBySequence,
                                           const ReadContext& context)
    : counters_(counters), perPage_(layout::TransactionsPerInventoryPage(reader.PageSize())) {
  // Stops a division by zero below; with no pages loaded, StateOf falls back on the counters or
  // kUnknown.
  if (perPage_ == 0) return;
  // The pages the counters need and the ones RDB$PAGES names; never more
  // than the files hold.
  uint64_t last = counters.next / perPage_;
  if (!pagesBySequence.empty()) last = std::max<uint64_t>(last, pagesBySequence.rbegin()->first);
  // Damaged counters could otherwise ask for billions of pages.
  last = std::min<uint64_t>(last, reader.PagesOnDisk());
  std::vector<uint8_t> page(reader.PageSize());
  // The view stays on this one buffer, so each ReadPage shows through it; the buffer must not be
  // resized.
  const ByteView view(page.data(), page.size());
  uint32_t chained = 0;  // the page the previous one names as its next
  for (uint64_t sequence = 0; sequence <= last; ++sequence) {
    context.cancel.ThrowIfSet();
    const auto named = pagesBySequence.find(static_cast<uint32_t>(sequence));
    // Page 0 stands for none: after a loss the chain is broken until RDB$PAGES names a page again.
    const uint32_t number = named != pagesBySequence.end() ? named->second : chained;
    const bool read = number != 0 && reader.ReadPage(number, page.data()) &&
                      view.U8(layout::kPageTypeOffset) == layout::kTransactionPageType;
    chained = read ? view.U32(layout::kInventoryNextOffset) : 0;
    if (read) {
      states_.emplace_back(page.begin() + layout::kInventoryStatesOffset, page.end());
    } else {
      states_.emplace_back();
      lost_.push_back(static_cast<uint32_t>(sequence));
      context.log.ErrorFormat("transaction inventory page %u (transactions %llu to %llu) is lost",
                              static_cast<unsigned>(sequence), static_cast<unsigned long long>(sequence * perPage_),
                              static_cast<unsigned long long>((sequence + 1) * perPage_ - 1));
    }
  }
}

TransactionState TransactionInventory::StateOf(uint64_t transaction) const {
  if (transaction == kSystemTransaction || transaction < counters_.oldestInteresting) {
    return TransactionState::kCommitted;
  }
  // No transaction past the next one the header would give has started: a
  // version naming one lost bits of its transaction number, and the state
  // of the one it was written by is not known.
  if (counters_.next != 0 && transaction > counters_.next) return TransactionState::kUnknown;
  if (perPage_ == 0) return TransactionState::kUnknown;
  const uint64_t sequence = transaction / perPage_;
  if (sequence >= states_.size() || states_[sequence].empty()) return TransactionState::kUnknown;
  const uint64_t index = transaction % perPage_;
  const uint8_t byte = states_[sequence][index / 4];
  return static_cast<TransactionState>((byte >> ((index % 4) * 2)) & 3);
}
