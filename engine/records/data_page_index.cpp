/*
 * Groups scanned data pages by relation and turns one relation's group into a page array. Add
 * fills a vector of entries and a map from relation id to position in it, and Find goes through
 * that map. BuildScannedPageArray then works on a single entry without changing the index.
 */
#include "records/data_page_index.h"

#include <algorithm>
#include <limits>

#include "records/page_layout.h"
#include "run/run_state.h"

void DataPageIndex::Add(uint32_t relationId, uint32_t page, uint32_t sequence) {
  // The map holds a position, not a pointer, because the vector may move its entries as it grows.
  const auto [found, added] = byRelation_.try_emplace(relationId, entries_.size());
  if (added) entries_.push_back({relationId, {}});
  entries_[found->second].pages.push_back({page, sequence});
}

const DataPageEntry* DataPageIndex::Find(uint32_t relationId) const {
  const auto found = byRelation_.find(relationId);
  return found != byRelation_.end() ? &entries_[found->second] : nullptr;
}

void DataPageIndex::Clear() {
  entries_ = {};
  byRelation_ = {};
}

int32_t BuildScannedPageArray(const DataPageEntry& entry, uint32_t pageSize,
                              std::vector<PageListEntry>& out) {
  const RunState& run = TheRunState();
  const uint32_t perPage = layout::RecordsPerPage(pageSize);
  out.clear();
  if (perPage == std::numeric_limits<uint32_t>::max()) {
    PageListBuilder list;
    for (const DataPageRef& ref : entry.pages) {
      if (run.IsCancelled()) return kCancelled;
      list.AppendPage(ref.page);
    }
    return list.BuildPageArray(pageSize, out);
  }
  // A sequence whose record numbers do not fit in 32 bits cannot be a real
  // position; such a page is still read, after the others.
  const uint32_t largestSequence = std::numeric_limits<uint32_t>::max() / perPage - 1;
  std::vector<DataPageRef> ordered = entry.pages;
  // Pages that claim the same sequence stay in file order.
  std::stable_sort(ordered.begin(), ordered.end(), [](const DataPageRef& a, const DataPageRef& b) {
    return a.sequence < b.sequence;
  });
  out.reserve(ordered.size());
  for (const DataPageRef& ref : ordered) {
    if (run.IsCancelled()) {
      out.clear();
      return kCancelled;
    }
    // With 100 records per page the largest sequence is 42949671. Anything above becomes 42949672,
    // whose first record number, 4294967200, still fits in 32 bits.
    const uint32_t sequence = std::min(ref.sequence, largestSequence + 1);
    out.push_back({ref.page, sequence * perPage, 0});
  }
  return 0;
}
