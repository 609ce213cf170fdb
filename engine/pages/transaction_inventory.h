// What became of each transaction: the header page's counters and the
// transaction inventory pages, two bits of state per transaction. A record
// version counts only when the transaction that wrote it committed.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "pages/byte_view.h"
#include "pages/read_context.h"

class PageReader;

enum class TransactionState : uint8_t {
  kActive = 0,  // never ended: still running, or its process died
  kLimbo = 1,   // prepared in a two-phase commit, never resolved
  kDead = 2,    // rolled back with its changes left on the pages
  kCommitted = 3,
  kUnknown,     // its inventory page is lost
};

struct TransactionCounters {
  uint64_t oldestInteresting = 0;
  uint64_t oldestActive = 0;
  uint64_t next = 0;
};

// The counters of a header page; zeros where the header is too short.
TransactionCounters ReadTransactionCounters(const ByteView& header, const OdsVersion& ods);

class TransactionInventory {
 public:
  // Reads the inventory pages: by the sequence numbers RDB$PAGES gives
  // them (pagesBySequence), and where it names none, by the next page that
  // the one before names, as the server finds them.
  TransactionInventory(const PageReader& reader, const TransactionCounters& counters,
                       const std::map<uint32_t, uint32_t>& pagesBySequence, const ReadContext& context);

  // Transactions older than the oldest interesting one committed, as the
  // server treats them; those past the header's next one unknown; the rest
  // as their inventory page says.
  TransactionState StateOf(uint64_t transaction) const;

  const TransactionCounters& Counters() const { return counters_; }
  // The inventory pages that could not be read, by sequence number.
  const std::vector<uint32_t>& LostPages() const { return lost_; }
  uint32_t TransactionsPerPage() const { return perPage_; }

 private:
  TransactionCounters counters_;
  uint32_t perPage_ = 0;
  // The states part of each inventory page, by sequence; empty when lost.
  std::vector<std::vector<uint8_t>> states_;
  std::vector<uint32_t> lost_;
};
