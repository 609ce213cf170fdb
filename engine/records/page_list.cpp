#include "records/page_list.h"

#include <algorithm>

#include "records/page_layout.h"
#include "run/run_state.h"

int32_t PageListBuilder::AppendPointerPage(const ByteView& pointerPage) {
  // Only the entries in use form the list: a full page is followed by other
  // data, not by an end marker. A 0 inside the count is a freed page.
  const size_t room = pointerPage.Size() > layout::kPointerEntriesOffset
                          ? (pointerPage.Size() - layout::kPointerEntriesOffset) / 4
                          : 0;
  const size_t count = std::min<size_t>(pointerPage.U16(layout::kPointerCountOffset), room);
  const RunState& run = TheRunState();
  for (size_t i = 0; i < count; ++i) {
    if (run.IsCancelled()) return kCancelled;
    const uint32_t page = pointerPage.U32(layout::kPointerEntriesOffset + 4 * i);
    if (page != 0 && page != layout::kNoPageFill) {
      pages_.push_back({page, nextPosition_ + static_cast<uint32_t>(i)});
    }
  }
  nextPosition_ += static_cast<uint32_t>(count);
  return 0;
}

void PageListBuilder::AppendPage(uint32_t page) { pages_.push_back({page, nextPosition_++}); }

int32_t PageListBuilder::BuildPageArray(uint32_t pageSize, std::vector<PageListEntry>& out) const {
  const uint32_t perPage = layout::RecordsPerPage(pageSize);
  out.clear();
  out.reserve(pages_.size());
  for (const Gathered& gathered : pages_) {
    if (TheRunState().IsCancelled()) {
      out.clear();
      return kCancelled;
    }
    out.push_back({gathered.page, gathered.position * perPage, 0});
  }
  return 0;
}
