/*
 * Turns the allocation table of a delta into lists of database pages. ReadDeltaMap loads one
 * allocation page at a time into a single buffer, and TakeAllocationPage sorts its entries into
 * mapped, past the end or repeated. The set of pages seen is shared by the whole walk, so repeats
 * are found across allocation pages too. A full allocation page means another follows; the first
 * that is not full ends the walk.
 */
#include "pages/delta_map.h"

#include <unordered_set>

#include "pages/byte_view.h"
#include "pages/page_layout.h"

namespace {

// The entries of one allocation page; false when the table goes on past it.
bool TakeAllocationPage(const ByteView& page, uint64_t allocationPage, uint64_t deltaPages, uint32_t perPage,
                        std::unordered_set<uint32_t>& seen, DeltaMap& map) {
  // The allocation page is itself one of the perPage pages. With perPage 1000 it maps 999: entries
  // of the page at 0 lie at delta pages 1 to 999, and the next allocation page is at 1000.
  const uint32_t capacity = perPage - 1;
  const uint32_t count = page.U32(layout::kDeltaCountOffset);
  if (count > capacity) {
    map.cutShort = "the allocation page at delta page " + std::to_string(allocationPage) + " counts " +
                   std::to_string(count) + " entries, more than the " + std::to_string(capacity) + " it holds";
  }
  const uint32_t taken = count > capacity ? capacity : count;
  for (uint32_t i = 0; i < taken; ++i) {
    const uint32_t databasePage = page.U32(layout::kDeltaEntriesOffset + 4 * static_cast<size_t>(i));
    const uint64_t deltaPage = allocationPage + i + 1;
    // Tested before the file's end, so each database page lands in one list only, and a later
    // entry never replaces a first one that was past the end.
    if (!seen.insert(databasePage).second) {
      ++map.repeated;
    } else if (deltaPage >= deltaPages) {
      map.pastEnd.push_back(databasePage);
    } else {
      map.entries.push_back({databasePage, deltaPage});
    }
  }
  // A count above the capacity also gives false: the entries that fit are kept and the walk stops
  // there, with cutShort set.
  return count == capacity;
}

}  // namespace

DeltaMap ReadDeltaMap(uint32_t pageSize, uint64_t deltaPages, const DeltaPageRead& readPage) {
  DeltaMap map;
  const uint32_t perPage = layout::DeltaPagesPerAllocation(pageSize);
  // Below 2 there is no room for an entry beside the allocation page, and a perPage of 0 would
  // keep the walk from ever advancing.
  if (perPage < 2) {
    map.cutShort = "the page size holds no allocation table";
    return map;
  }
  std::vector<uint8_t> buffer(pageSize);
  const ByteView page(buffer.data(), buffer.size());
  std::unordered_set<uint32_t> seen;
  // Allocation pages lie perPage apart, so the walk ends at the file's end.
  for (uint64_t at = 0;; at += perPage) {
    if (at >= deltaPages || !readPage(at, buffer.data())) {
      map.cutShort = at == 0 ? std::string("the delta holds no allocation page")
                             : "the allocation page at delta page " + std::to_string(at) +
                                   ", which the full one before it says follows, is past the file's end";
      return map;
    }
    if (!TakeAllocationPage(page, at, deltaPages, perPage, seen, map)) return map;
  }
}
