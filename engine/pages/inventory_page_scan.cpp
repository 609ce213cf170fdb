#include "pages/inventory_page_scan.h"

#include <algorithm>
#include <set>
#include <vector>

#include "pages/byte_view.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"

namespace {

constexpr uint32_t kScanChunkPages = 100;

}  // namespace

std::map<uint32_t, uint32_t> ScanInventoryPages(const PageReader& reader, const CancelFlag& cancel) {
  const uint32_t pageSize = reader.PageSize();
  std::map<uint32_t, uint32_t> nextOf;  // inventory page -> the page it names next
  if (pageSize == 0) return {};
  std::vector<uint8_t> chunk(static_cast<size_t>(kScanChunkPages) * pageSize);
  const uint64_t end = std::min<uint64_t>(reader.PagesOnDisk(), 0xFFFFFFFFu);
  for (uint64_t first = 0; first < end; first += kScanChunkPages) {
    cancel.ThrowIfSet();
    uint32_t read = 0;
    if (reader.ReadPages(chunk.data(), static_cast<uint32_t>(first), kScanChunkPages, &read) != PageRead::kOk) break;
    for (uint32_t i = 0; i < read; ++i) {
      const ByteView page(chunk.data() + static_cast<size_t>(i) * pageSize, pageSize);
      if (page.U8(layout::kPageTypeOffset) != layout::kTransactionPageType) continue;
      nextOf.emplace(static_cast<uint32_t>(first + i), page.U32(layout::kInventoryNextOffset));
    }
    if (read == 0) break;
  }
  std::set<uint32_t> named;
  for (const auto& [page, next] : nextOf) named.insert(next);
  std::vector<uint32_t> firsts;
  for (const auto& [page, next] : nextOf)
    if (named.count(page) == 0) firsts.push_back(page);
  if (firsts.size() != 1) return {};
  std::map<uint32_t, uint32_t> bySequence;
  // Every step takes a page not taken before, so the chain ends.
  std::set<uint32_t> taken;
  for (uint32_t page = firsts[0]; nextOf.count(page) != 0 && taken.insert(page).second; page = nextOf[page]) {
    bySequence.emplace(static_cast<uint32_t>(bySequence.size()), page);
  }
  return bySequence;
}
