// The page map of an nbackup delta and the check of each page it maps.
// Input: page size byte (1 KiB to 32 KiB), then the delta's bytes, whose
// whole pages are the file. Whatever the counts and numbers say, every
// entry lies inside the file and on no allocation page, each database page
// is mapped once, and no more entries come back than the allocation pages
// the file holds can hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "fuzz_input.h"
#include "invariant.h"
#include "pages/delta_file.h"
#include "pages/delta_map.h"
#include "pages/page_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint32_t pageSize = layout::kSmallestPageSize << (input.U8() % 6);
  const ByteView delta = input.Rest();
  const uint64_t pages = delta.Size() / pageSize;
  const DeltaMap map = ReadDeltaMap(pageSize, pages, [&delta, pageSize](uint64_t n, uint8_t* buffer) {
    if (!delta.Contains(n * pageSize, pageSize)) return false;
    std::memcpy(buffer, delta.Data() + n * pageSize, pageSize);
    return true;
  });
  const uint32_t perPage = layout::DeltaPagesPerAllocation(pageSize);
  const uint64_t allocationPages = pages / perPage + 1;
  Invariant(map.entries.size() + map.pastEnd.size() + map.repeated <= allocationPages * (perPage - 1));
  std::unordered_set<uint32_t> mapped;
  OdsVersion ods;
  ods.type = OdsVersion::kFirebirdFlag;
  ods.major = 12;
  for (const DeltaEntry& entry : map.entries) {
    Invariant(entry.deltaPage < pages && entry.deltaPage % perPage != 0);
    Invariant(mapped.insert(entry.databasePage).second);
    DeltaPageFault(delta.Sub(entry.deltaPage * pageSize, pageSize), entry.databasePage, ods);
  }
  for (uint32_t page : map.pastEnd) Invariant(mapped.insert(page).second);
  return 0;
}
