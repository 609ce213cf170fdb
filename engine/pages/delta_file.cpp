/*
 * Lays the pages of an nbackup delta over the main file's. PlaceDeltaPages reads the whole map
 * first, hands the file to the overlay, then tests each mapped page: it must be readable, pass
 * DeltaPageFault and, in a merge, not be older than the main file's copy. A page that passes is
 * placed on the overlay; any other is left to the main file and counted in the outcome. The caller
 * must set outcome.state beforehand, since the merge test depends on it.
 */
#include "pages/delta_file.h"

#include "logger/logger.h"
#include "pages/byte_view.h"
#include "pages/page_layout.h"

namespace {

// Enough lines to find the stale pages by; the report lists them all.
constexpr size_t kStalePagesLogged = 50;

// The page is recorded before the count is tested, so the 50th stale page still gets its line and
// the 51st is only recorded.
void NoteStale(DeltaOutcome& outcome, uint32_t page, const std::string& why, Logger& log) {
  outcome.stalePages.push_back(page);
  if (outcome.stalePages.size() <= kStalePagesLogged) {
    log.ErrorFormat("Page %u: the delta cannot give it (%s); it is read from the main file, where it may be stale",
                    page, why.c_str());
  }
}

}  // namespace

std::optional<std::string> DeltaPageFault(const ByteView& page, uint32_t databasePage, const OdsVersion& ods) {
  const uint8_t type = page.U8(layout::kPageTypeOffset);
  // Type 0 also catches a page that was zeroed. Before Firebird 3 this is the one test made, as
  // there is no page number to compare.
  if (type == 0 || type > layout::kLastPageType) return "the delta's page is of no page type";
  // Pages carry their own number from Firebird 3 on.
  if (ods.IsFirebird3OrLater() && page.Contains(layout::kPageNumberOffset, 4)) {
    const uint32_t number = page.U32(layout::kPageNumberOffset);
    if (number != databasePage) return "the delta's page is numbered " + std::to_string(number);
  }
  return std::nullopt;
}

void PlaceDeltaPages(DatabaseFile delta, const OdsVersion& ods, uint16_t pageSize, const DeltaPageRead& readMain,
                     PageOverlay& overlay, DeltaOutcome& outcome, Logger& log) {
  const int64_t size = delta.file.Size();
  // Only whole pages count: 40000 bytes at a page size of 8192 give 4 pages, and an entry mapped
  // to the partial fifth ends up in pastEnd. An empty file or a zero page size gives 0 without
  // dividing.
  const uint64_t deltaPages = size > 0 && pageSize != 0 ? static_cast<uint64_t>(size) / pageSize : 0;
  const DeltaPageRead readDelta = [&delta, pageSize](uint64_t n, uint8_t* buffer) {
    return delta.file.ReadAt(n * pageSize, buffer, pageSize) == pageSize;
  };
  const DeltaMap map = ReadDeltaMap(pageSize, deltaPages, readDelta);
  if (map.cutShort) log.ErrorFormat("The delta's page map ends short: %s", map.cutShort->c_str());
  if (map.repeated != 0) {
    log.ErrorFormat("The delta's page map names %llu pages again; the first entry of each is taken",
                    static_cast<unsigned long long>(map.repeated));
  }
  outcome.cutShort = map.cutShort;
  // The map has to be read before this move, because readDelta reads through delta. From here on
  // the file is reached through the overlay's sources.
  const size_t source = overlay.AddSource(std::move(delta));
  const DatabaseFile& file = overlay.Sources()[source];
  std::vector<uint8_t> page(pageSize);
  std::vector<uint8_t> mainPage(pageSize);
  // One view serves every entry, as each read refills the same buffer; resizing page inside the
  // loop would leave the view dangling.
  const ByteView view(page.data(), page.size());
  for (const DeltaEntry& entry : map.entries) {
    if (file.file.ReadAt(entry.deltaPage * pageSize, page.data(), pageSize) != pageSize) {
      NoteStale(outcome, entry.databasePage, "its page cannot be read", log);
      continue;
    }
    if (const auto fault = DeltaPageFault(view, entry.databasePage, ods)) {
      NoteStale(outcome, entry.databasePage, *fault, log);
      continue;
    }
    // A merge writes each page back to the main file under a newer change
    // number; a page changed since is the main file's.
    if (outcome.state == BackupState::kMerge && readMain(entry.databasePage, mainPage.data()) &&
        ByteView(mainPage.data(), mainPage.size()).U32(layout::kPageScnOffset) > view.U32(layout::kPageScnOffset)) {
      // Only a strictly newer main page wins. With equal change numbers, or when the main page
      // cannot be read, the delta's page is placed.
      ++outcome.pagesMerged;
      continue;
    }
    overlay.Place(entry.databasePage, source, entry.deltaPage * pageSize);
    ++outcome.pagesFromDelta;
  }
  // These come after the loop so that the total logged below counts both kinds of stale page.
  for (uint32_t databasePage : map.pastEnd) NoteStale(outcome, databasePage, "the delta ends before its page", log);
  if (outcome.stalePages.size() > kStalePagesLogged) {
    log.ErrorFormat("%zu pages in all are read from the main file in place of the delta's, and may be stale",
                    outcome.stalePages.size());
  }
}
