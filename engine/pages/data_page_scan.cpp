// The low-level scan: every page of the database read once, in chunks, and
// each data page noted under the relation id it carries.
#include <vector>

#include "logger/logger.h"
#include "pages/byte_view.h"
#include "pages/data_page_index.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"

namespace {

constexpr uint32_t kScanChunkPages = 100;

void IndexDataPages(DataPageIndex& index, const uint8_t* pages, uint32_t pageSize, uint32_t firstPage,
                    uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const ByteView page(pages + static_cast<size_t>(i) * pageSize, pageSize);
    if (page.U8(layout::kPageTypeOffset) != layout::kDataPageType) continue;
    index.Add(page.U16(layout::kDataRelationOffset), firstPage + i, page.U32(layout::kDataSequenceOffset));
  }
}

}  // namespace

DataPageIndex ScanDataPages(const PageReader& reader, const CancelFlag& cancel, Logger& log) {
  log.Info("CDatabase::BuildDataPageIndex: in");
  DataPageIndex index;
  const uint32_t pageSize = reader.PageSize();
  if (pageSize == 0) return index;
  std::vector<uint8_t> chunk(static_cast<size_t>(kScanChunkPages) * pageSize);
  const uint64_t end = reader.PagesOnDisk();
  uint64_t start = 0;
  while (start <= 0xFFFFFFFFu) {
    cancel.ThrowIfSet();
    const auto first = static_cast<uint32_t>(start);
    uint32_t read = 0;
    const PageRead result = reader.ReadPages(chunk.data(), first, kScanChunkPages, &read);
    if (result == PageRead::kOutsideDatabase) break;
    if (result == PageRead::kFailed) {
      // One bad spot should not cost a hundred pages: read the chunk's pages
      // one by one. Past the files' end there is nothing more to try.
      if (start >= end) break;
      for (uint32_t i = 0; i < kScanChunkPages && start + i < end; ++i) {
        if (reader.ReadPage(first + i, chunk.data())) IndexDataPages(index, chunk.data(), pageSize, first + i, 1);
      }
      start += kScanChunkPages;
      continue;
    }
    IndexDataPages(index, chunk.data(), pageSize, first, read);
    if (read == 0) break;
    start += read;
  }
  log.InfoFormat("CDatabase::BuildDataPageIndex: %u relations found", static_cast<unsigned>(index.Entries().size()));
  return index;
}
