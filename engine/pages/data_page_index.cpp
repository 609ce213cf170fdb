#include "pages/data_page_index.h"

#include <algorithm>
#include <limits>

#include "pages/page_layout.h"

void DataPageIndex::Add(uint32_t relationId, uint32_t page, uint32_t sequence) {
  // The size before the push is the position the new entry will get; for a known id try_emplace
  // leaves the stored position alone.
  const auto [found, added] = byRelation_.try_emplace(relationId, entries_.size());
  if (added) entries_.push_back({relationId, {}});
  entries_[found->second].pages.push_back({page, sequence});
}

const DataPageEntry* DataPageIndex::Find(uint32_t relationId) const {
  const auto found = byRelation_.find(relationId);
  return found != byRelation_.end() ? &entries_[found->second] : nullptr;
}

void DataPageIndex::AddPointerPage(uint32_t relationId, uint32_t page, uint32_t sequence) {
  pointerPages_[relationId].push_back({page, sequence});
}

const std::vector<DataPageRef>& DataPageIndex::PointerPagesOf(uint32_t relationId) const {
  static const std::vector<DataPageRef> kNone;
  const auto found = pointerPages_.find(relationId);
  return found != pointerPages_.end() ? found->second : kNone;
}

std::vector<PageListEntry> BuildScannedPageList(const DataPageEntry& entry, uint32_t pageSize) {
  const uint32_t perPage = layout::RecordsPerPage(pageSize);
  // A sequence whose record numbers do not fit in 32 bits cannot be a real
  // position; such a page is still read, after the others.
  const uint32_t largestSequence = std::numeric_limits<uint32_t>::max() / perPage - 1;
  std::vector<DataPageRef> ordered = entry.pages;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const DataPageRef& a, const DataPageRef& b) { return a.sequence < b.sequence; });
  std::vector<PageListEntry> list;
  list.reserve(ordered.size());
  for (const DataPageRef& ref : ordered) {
    const uint32_t sequence = std::min(ref.sequence, largestSequence + 1);
    list.push_back({ref.page, sequence * perPage});
  }
  return list;
}
