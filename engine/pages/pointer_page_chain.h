// A relation's pointer pages as RDB$PAGES names them, read and checked one
// by one. A pointer page that fails its checks is lost with the list of data
// pages it held; the positions it covered in the relation's page sequence
// are kept, so that data pages found by the file scan fill those positions
// and no other: a position that a surviving pointer page covers is never
// taken from the scan, since freed pages still on disk hold deleted rows.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pages/byte_view.h"
#include "pages/data_page_index.h"
#include "pages/page_list.h"

class PageReader;

enum class PointerPageFault {
  kUnreadable,
  kNotAPointerPage,
  kOtherRelation,
  kWrongSequence,
  kUnplaced,  // follows a lost one and lists no data page of the relation to place it by
};

// The reason as a log line gives it.
const char* FaultText(PointerPageFault fault);

struct LostPointerPage {
  uint32_t page;
  uint32_t sequence;  // as RDB$PAGES gives it
  PointerPageFault fault;
};

class PointerPageChain {
 public:
  PointerPageChain(const PageReader& reader, uint16_t relationId);

  // The pointer page RDB$PAGES names with that sequence, the next in order:
  // its data pages join the list, or it is noted as lost.
  void Append(uint32_t page, uint32_t sequence);
  const std::vector<LostPointerPage>& Lost() const { return lost_; }
  // Adds the scanned data pages of the relation whose own sequence falls
  // where lost pointer pages listed theirs and that no surviving pointer
  // page lists; answers how many.
  size_t FillLost(const DataPageEntry& scanned);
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
  std::optional<uint32_t> openSpan_;  // first position of a loss no surviving pointer page has ended yet
  std::vector<uint8_t> page_;
};
