// Which pages a page scan takes as this database's own. A file can hold
// pages of another database after its own end: one concatenated after it,
// or the tail of a larger database that a smaller one was copied over.
// Those pages carry relation ids and sequences like ours, so a scan that
// took them would put another database's rows into our tables. The page
// inventory says how far the database was allocated; from Firebird 3 on
// every page also carries its own number, which a page at another place
// does not match.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pages/byte_view.h"
#include "pages/cancel_flag.h"
#include "pages/ods_version.h"

class PageReader;

// The pages a scan left out, by why.
struct ForeignPages {
  uint64_t pastEnd = 0;      // past the last page the page inventory has in use
  uint64_t misnumbered = 0;  // from Firebird 3 on: its own number is not its place
  bool Any() const { return pastEnd + misnumbered > 0; }
  // Not another's but ours and lost: pages the inventory has in use that
  // read as no page (zeroed, or overwritten with bytes of no page type).
  std::vector<uint32_t> lostInUse;
};

class PageOwnership {
 public:
  // Walks the page inventory pages; where they are lost only the page
  // numbers (from Firebird 3 on) tell. Throws when cancelled.
  PageOwnership(const PageReader& reader, const OdsVersion& ods, const CancelFlag& cancel);

  // One past the last page in use, or nothing when the inventory is lost.
  std::optional<uint64_t> End() const { return end_; }
  // Whether a page the scan read is ours; one that is not is counted. A
  // page never written (type 0) is nobody's and not counted, unless the
  // inventory has it in use: then it is a lost page of ours.
  bool Owns(uint32_t number, const ByteView& page);
  const ForeignPages& Foreign() const { return foreign_; }

 private:
  OdsVersion ods_;
  std::optional<uint64_t> end_;
  std::vector<bool> inUse_;
  ForeignPages foreign_;
};

// What the page inventory pages say, followed from the first while each has
// the page of the next in use: one past the last page in use (nothing when
// the first is no page inventory page), and which pages before it are.
struct PageInventory {
  std::optional<uint64_t> end;
  std::vector<bool> inUse;
};
PageInventory ReadPageInventory(const PageReader& reader, const OdsVersion& ods, const CancelFlag& cancel);
// ReadPageInventory's end. Throws when cancelled.
std::optional<uint64_t> AllocatedPageEnd(const PageReader& reader, const OdsVersion& ods, const CancelFlag& cancel);
