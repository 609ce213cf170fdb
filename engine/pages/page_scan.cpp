#include "pages/page_scan.h"

#include <algorithm>
#include <vector>

#include "pages/page_reader.h"

namespace {

constexpr uint32_t kScanChunkPages = 100;

}  // namespace

void ForEachPage(const PageReader& reader, const CancelFlag& cancel,
                 const std::function<void(uint32_t number, const ByteView& page)>& visit, uint64_t endPage) {
  const uint32_t pageSize = reader.PageSize();
  if (pageSize == 0) return;
  const uint64_t end = reader.PagesOnDisk();
  // A file smaller than a chunk needs no more room than its own pages.
  const auto chunkPages = static_cast<uint32_t>(std::clamp<uint64_t>(end, 1, kScanChunkPages));
  std::vector<uint8_t> chunk(static_cast<size_t>(chunkPages) * pageSize);
  auto visitPages = [&](uint32_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) visit(first + i, ByteView(chunk.data() + size_t{i} * pageSize, pageSize));
  };
  // The files' sizes as the scan begins bound it: a file that grows while
  // it is read, or one that reads without end, adds nothing.
  const uint64_t stop = std::min<uint64_t>({endPage, end, uint64_t{1} << 32});
  uint64_t start = 0;
  while (start < stop) {
    cancel.ThrowIfSet();
    const auto first = static_cast<uint32_t>(start);
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(chunkPages, stop - start));
    uint32_t read = 0;
    const PageRead result = reader.ReadPages(chunk.data(), first, count, &read);
    if (result == PageRead::kOutsideDatabase) break;
    if (result == PageRead::kFailed) {
      for (uint32_t i = 0; i < count; ++i) {
        if (reader.ReadPage(first + i, chunk.data())) visitPages(first + i, 1);
      }
      start += count;
      continue;
    }
    visitPages(first, read);
    if (read == 0) break;
    start += read;
  }
}
