// The low-level scan: every page of the database read once, in chunks, and
// each data page noted under the relation id it carries.
#include <algorithm>
#include <vector>

#include "database/database.h"
#include "logger/logger.h"
#include "records/byte_view.h"
#include "records/page_layout.h"
#include "run/run_state.h"

namespace {

constexpr uint32_t kScanChunkPages = 100;
constexpr uint32_t kDataSequenceOffset = 16;

}  // namespace

uint64_t CDatabase::PagesOnDisk() const {
  uint64_t end = 0;
  for (size_t i = 0; i < files_.size(); ++i) {
    const int64_t size = files_[i].file.Size();
    if (size <= 0 || pageSize_ == 0) continue;
    const uint64_t pages = static_cast<uint64_t>(size) / pageSize_;
    // A continuation file's own first page is its header.
    const uint64_t first = i == 0 ? 0 : files_[i].firstPage;
    const uint64_t held = i == 0 ? pages : (pages > 0 ? pages - 1 : 0);
    end = std::max(end, first + held);
  }
  return end;
}

void CDatabase::IndexDataPages(const uint8_t* pages, uint32_t firstPage, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (TheRunState().IsCancelled()) return;
    const ByteView page(pages + static_cast<size_t>(i) * pageSize_, pageSize_);
    if (page.U8(layout::kPageTypeOffset) != layout::kDataPageType) continue;
    dataPageIndex_.Add(page.U16(layout::kDataRelationOffset), firstPage + i,
                       page.U32(kDataSequenceOffset));
  }
}

int32_t CDatabase::BuildDataPageIndex() {
  Log().Info("CDatabase::BuildDataPageIndex: in");
  dataPageIndex_.Clear();
  if (pageSize_ == 0) return 0;
  std::vector<uint8_t> chunk(static_cast<size_t>(kScanChunkPages) * pageSize_);
  const uint64_t end = PagesOnDisk();
  uint64_t start = 0;
  while (start <= 0xFFFFFFFFu) {
    if (TheRunState().IsCancelled()) return kCancelled;
    const auto first = static_cast<uint32_t>(start);
    uint32_t read = 0;
    const int32_t result = ReadPages(chunk.data(), first, kScanChunkPages, &read);
    if (result == kPageOutsideDatabase) break;
    if (result == kCancelled) return kCancelled;
    if (result != 0) {
      // One bad spot should not cost a hundred pages: read the chunk's pages
      // one by one. Past the files' end there is nothing more to try.
      if (start >= end) break;
      for (uint32_t i = 0; i < kScanChunkPages && start + i < end; ++i) {
        uint32_t one = 0;
        if (ReadPages(chunk.data(), first + i, 1, &one) == 0 && one == 1) {
          IndexDataPages(chunk.data(), first + i, 1);
        }
      }
      start += kScanChunkPages;
      continue;
    }
    IndexDataPages(chunk.data(), first, read);
    if (read == 0) break;
    start += read;
  }
  if (TheRunState().IsCancelled()) return kCancelled;
  Log().InfoFormat("CDatabase::BuildDataPageIndex: %u relations found",
                   static_cast<unsigned>(dataPageIndex_.Entries().size()));
  return 0;
}

const DataPageEntry* CDatabase::FindDataPages(uint32_t relationId) const {
  if (TheRunState().IsCancelled()) return nullptr;
  return dataPageIndex_.Find(relationId);
}

void CDatabase::ClearDataPageIndex() { dataPageIndex_.Clear(); }
