// A relation's pointer pages as RDB$PAGES names them, read and checked one
// by one. A pointer page that fails its checks is lost with the list of data
// pages it held; the positions it covered in the relation's page sequence
// are kept, so that data pages found by the file scan fill those positions
// and no other: a position that a surviving pointer page covers is never
// taken from the scan, since freed pages still on disk hold deleted rows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "pages/byte_view.h"
#include "pages/cancel_flag.h"
#include "pages/data_page_index.h"
#include "pages/page_list.h"

class PageReader;

enum class PointerPageFault {
  kUnreadable,
  kNotAPointerPage,
  kOtherRelation,
  kWrongSequence,
  kUnplaced,  // follows a lost one and lists no data page of the relation to place it by
  kNotFound,  // the page scan met no pointer page of that sequence
};

// The reason as a log line gives it.
const char* FaultText(PointerPageFault fault);

struct LostPointerPage {
  uint32_t page;
  uint32_t sequence;  // as RDB$PAGES gives it
  PointerPageFault fault;
  uint32_t spanFirst = 0;  // the first position of the run of lost positions it is part of
};

class PointerPageChain {
 public:
  PointerPageChain(const PageReader& reader, uint16_t relationId);

  // The pointer page RDB$PAGES names with that sequence, the next in order:
  // its data pages join the list, or it is noted as lost.
  void Append(uint32_t page, uint32_t sequence);
  // The pointer page of that sequence, the next in order, is known to be
  // lost without a page number to read.
  void AppendMissing(uint32_t sequence);
  // The pointer pages linked one to the next from firstPage, as RDB$PAGES'
  // own are found: the chain ends at the first lost one, whose link leads
  // nowhere, and where damage turns the links into a loop.
  void AppendLinked(uint32_t firstPage, const CancelFlag& cancel);
  const std::vector<LostPointerPage>& Lost() const { return lost_; }
  // Adds the scanned data pages of the relation whose own sequence falls
  // where lost pointer pages listed theirs and that no surviving pointer
  // page lists; answers how many.
  size_t FillLost(const DataPageEntry& scanned);
  // The lost pointer pages that took data pages with them, as far as can be
  // told: those whose positions the scan filled with a gap (a data page lost
  // too), those missing from the files (cut off, or not found by the scan)
  // whose positions it filled with none, and, where the scan met lost pages
  // it could not place (lostPagesUnplaced), the last ones, whose data pages
  // may have ended in one of those. A pointer page overwritten in place
  // leaves its data pages on disk for the scan, so one whose positions stay
  // empty listed none.
  size_t UnvouchedLosses(bool lostPagesUnplaced) const;
  std::vector<PageListEntry> Build() const;

 private:
  struct Span {
    uint32_t first;
    uint32_t end;  // past the last position
  };
  std::optional<PointerPageFault> Check(uint32_t page, uint32_t sequence);
  std::optional<uint32_t> FirstPosition(const ByteView& pointerPage) const;
  void Place(const ByteView& pointerPage);
  std::vector<Span> LostSpans() const;

  const PageReader& reader_;
  uint16_t relationId_;
  PageListBuilder list_;
  std::vector<LostPointerPage> lost_;
  std::vector<Span> closedSpans_;
  // The positions FillLost filled, by the first position of their span.
  std::map<uint32_t, std::vector<uint32_t>> filled_;
  std::optional<uint32_t> openSpan_;  // first position of a loss no surviving pointer page has ended yet
  std::vector<uint8_t> page_;
};
