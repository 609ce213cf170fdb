// The low-level scan: each data page and pointer page of this database
// noted under the relation id it carries.
#include "logger/logger.h"
#include "pages/data_page_index.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "pages/page_scan.h"

namespace {

// Reports totals after the scan has ended. End() is one past the last page in use, so the message
// subtracts 1; with no end known, value_or(1) makes that 0 instead of reading an empty optional.
void LogForeignPages(const PageOwnership& ownership, const PageReader& reader, Logger& log) {
  const ForeignPages& foreign = ownership.Foreign();
  // Past the end lie the database's freed pages as well as another
  // database's: only their number is worth a line.
  if (foreign.pastEnd > 0) {
    log.InfoFormat("The page scan left out %llu pages past the database's end (its page inventory has pages 0 to "
                   "%llu in use, the files hold %llu): freed pages, or another database's; not read",
                   static_cast<unsigned long long>(foreign.pastEnd),
                   static_cast<unsigned long long>(ownership.End().value_or(1) - 1),
                   static_cast<unsigned long long>(reader.PagesOnDisk()));
  }
  if (foreign.misnumbered > 0) {
    log.ErrorFormat("The page scan left out %llu pages whose own page number is not their place in the file: "
                    "they are another database's, not read",
                    static_cast<unsigned long long>(foreign.misnumbered));
  }
  if (!foreign.lostInUse.empty()) {
    log.ErrorFormat("The page scan met %zu pages the page inventory has in use that read as no page: lost pages of "
                    "the database",
                    foreign.lostInUse.size());
  }
  if (!ownership.End()) log.Info("The page inventory is lost: the page scan cannot tell where the database ends");
}

}  // namespace

DataPageIndex ScanDataPages(const PageReader& reader, const OdsVersion& ods, const CancelFlag& cancel, Logger& log) {
  log.Info("CDatabase::BuildDataPageIndex: in");
  DataPageIndex index;
  PageOwnership ownership(reader, ods, cancel);
  // Foreign() and End() are read only after this pass returns, so what is logged and handed to the
  // index covers the whole scan and not a part of it.
  ForEachPage(reader, cancel, [&index, &ownership](uint32_t number, const ByteView& page) {
    // Ownership is settled before the type byte is looked at: a page of another database can carry
    // a valid data page type and a relation id that also exists here, and would otherwise mix its
    // rows into that relation.
    if (!ownership.Owns(number, page)) return;
    const uint8_t type = page.U8(layout::kPageTypeOffset);
    if (type == layout::kDataPageType) {
      // The relation id and sequence come from the page itself, not from a pointer page or the
      // catalogue, so a data page is found even when the pointer page that listed it is lost.
      index.Add(page.U16(layout::kDataRelationOffset), number, page.U32(layout::kDataSequenceOffset));
    } else if (type == layout::kPointerPageType) {
      index.AddPointerPage(page.U16(layout::kPointerRelationOffset), number, page.U32(layout::kPointerSequenceOffset));
    }
  });
  index.SetForeign(ownership.Foreign());
  LogForeignPages(ownership, reader, log);
  log.InfoFormat("CDatabase::BuildDataPageIndex: %u relations found", static_cast<unsigned>(index.Entries().size()));
  return index;
}
