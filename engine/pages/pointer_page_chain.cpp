#include "pages/pointer_page_chain.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

#include "pages/page_layout.h"
#include "pages/page_reader.h"

namespace {

constexpr uint32_t kOpenEnd = std::numeric_limits<uint32_t>::max();

}  // namespace

const char* FaultText(PointerPageFault fault) {
  switch (fault) {
    case PointerPageFault::kUnreadable: return "it cannot be read";
    case PointerPageFault::kNotAPointerPage: return "it is not a pointer page";
    case PointerPageFault::kOtherRelation: return "it is a pointer page of another relation";
    case PointerPageFault::kWrongSequence: return "it has the wrong sequence";
    case PointerPageFault::kUnplaced: return "none of its data pages shows where it belongs";
    case PointerPageFault::kNotFound: return "the page scan found no pointer page of that sequence";
  }
  return "";
}

PointerPageChain::PointerPageChain(const PageReader& reader, uint16_t relationId)
    : reader_(reader), relationId_(relationId), page_(reader.PageSize()) {}

std::optional<PointerPageFault> PointerPageChain::Check(uint32_t page, uint32_t sequence) {
  if (!reader_.ReadPage(page, page_.data())) return PointerPageFault::kUnreadable;
  const ByteView view(page_.data(), page_.size());
  if (view.U8(layout::kPageTypeOffset) != layout::kPointerPageType) return PointerPageFault::kNotAPointerPage;
  if (view.U16(layout::kPointerRelationOffset) != relationId_) return PointerPageFault::kOtherRelation;
  if (view.U32(layout::kPointerSequenceOffset) != sequence) return PointerPageFault::kWrongSequence;
  return std::nullopt;
}

// Where a pointer page's entries start once the count of the lost ones
// before it is unknown. Its data pages say it: each keeps its own position
// in the relation's page sequence at offset 16, the position the pointer
// pages give it (so in every file read while this was written). Taken from
// the first entry that is a data page of the relation.
std::optional<uint32_t> PointerPageChain::FirstPosition(const ByteView& pointerPage) const {
  std::vector<uint8_t> data(reader_.PageSize());
  const ByteView view(data.data(), data.size());
  const size_t count = PointerEntryCount(pointerPage);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t page = pointerPage.U32(layout::kPointerEntriesOffset + 4 * i);
    if (!IsListedPage(page) || !reader_.ReadPage(page, data.data())) continue;
    if (view.U8(layout::kPageTypeOffset) != layout::kDataPageType ||
        view.U16(layout::kDataRelationOffset) != relationId_) {
      continue;
    }
    const uint32_t sequence = view.U32(layout::kDataSequenceOffset);
    if (sequence >= i) return sequence - static_cast<uint32_t>(i);
  }
  return std::nullopt;
}

void PointerPageChain::Append(uint32_t page, uint32_t sequence) {
  std::optional<PointerPageFault> fault = Check(page, sequence);
  const ByteView view(page_.data(), page_.size());
  std::optional<uint32_t> first;
  if (!fault && openSpan_) {
    first = FirstPosition(view);
    if (!first) fault = PointerPageFault::kUnplaced;
  }
  if (fault) {
    if (!openSpan_) openSpan_ = list_.NextPosition();
    lost_.push_back({page, sequence, *fault, *openSpan_});
    return;
  }
  if (openSpan_) {
    // A page that claims a place inside what came before cannot move it back.
    const uint32_t start = std::max(*first, *openSpan_);
    closedSpans_.push_back({*openSpan_, start});
    openSpan_.reset();
    list_.SkipTo(start);
  }
  list_.AppendPointerPage(view);
}

void PointerPageChain::AppendMissing(uint32_t sequence) {
  if (!openSpan_) openSpan_ = list_.NextPosition();
  lost_.push_back({0, sequence, PointerPageFault::kNotFound, *openSpan_});
}

void PointerPageChain::AppendLinked(uint32_t firstPage, const CancelFlag& cancel) {
  std::unordered_set<uint32_t> seen;
  uint32_t sequence = 0;
  for (uint32_t number = firstPage; number != 0 && seen.insert(number).second; ++sequence) {
    cancel.ThrowIfSet();
    Append(number, sequence);
    if (!lost_.empty()) return;
    number = ByteView(page_.data(), page_.size()).U32(layout::kPointerNextOffset);
  }
}

std::vector<PointerPageChain::Span> PointerPageChain::LostSpans() const {
  std::vector<Span> spans = closedSpans_;
  // Lost at the end: every later position was theirs.
  if (openSpan_) spans.push_back({*openSpan_, kOpenEnd});
  return spans;
}

size_t PointerPageChain::FillLost(const DataPageEntry& scanned) {
  const uint32_t perPage = layout::RecordsPerPage(reader_.PageSize());
  // A sequence whose record numbers do not fit in 32 bits is no real position.
  const uint32_t largestSequence = std::numeric_limits<uint32_t>::max() / perPage - 1;
  // Sorted once and searched: a pointer page may list thousands of pages,
  // and a hash set would allocate for each.
  const std::vector<uint32_t> listed = list_.SortedPages();
  const std::vector<Span> spans = LostSpans();
  size_t filled = 0;
  for (const DataPageRef& ref : scanned.pages) {
    if (ref.sequence > largestSequence || std::binary_search(listed.begin(), listed.end(), ref.page)) continue;
    const auto span = std::find_if(spans.begin(), spans.end(), [&](const Span& lost) {
      return ref.sequence >= lost.first && ref.sequence < lost.end;
    });
    if (span == spans.end()) continue;
    list_.AddPage(ref.page, ref.sequence);
    filled_[span->first].push_back(ref.sequence);
    ++filled;
  }
  return filled;
}

namespace {

// Positions that run on from first without a hole.
bool RunFrom(uint32_t first, std::vector<uint32_t> positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions.front() == first && positions.back() - positions.front() + 1 == positions.size();
}

}  // namespace

size_t PointerPageChain::UnvouchedLosses(bool lostPagesUnplaced) const {
  return static_cast<size_t>(std::count_if(lost_.begin(), lost_.end(), [&](const LostPointerPage& lost) {
    if (lostPagesUnplaced && openSpan_ && lost.spanFirst == *openSpan_) return true;
    const auto filled = filled_.find(lost.spanFirst);
    if (filled != filled_.end()) return !RunFrom(lost.spanFirst, filled->second);
    return lost.fault == PointerPageFault::kUnreadable || lost.fault == PointerPageFault::kNotFound;
  }));
}

std::vector<PageListEntry> PointerPageChain::Build() const { return list_.Build(reader_.PageSize()); }
