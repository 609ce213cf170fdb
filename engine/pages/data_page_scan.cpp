// The low-level scan: each data page noted under the relation id it carries.
#include "logger/logger.h"
#include "pages/data_page_index.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "pages/page_scan.h"

DataPageIndex ScanDataPages(const PageReader& reader, const CancelFlag& cancel, Logger& log) {
  log.Info("CDatabase::BuildDataPageIndex: in");
  DataPageIndex index;
  ForEachPage(reader, cancel, [&index](uint32_t number, const ByteView& page) {
    // The type has to be tested first, since the two offsets below hold a relation id and a
    // sequence only on a data page.
    if (page.U8(layout::kPageTypeOffset) != layout::kDataPageType) return;
    // Pages are added as ForEachPage delivers them, which sets their order within an entry.
    index.Add(page.U16(layout::kDataRelationOffset), number, page.U32(layout::kDataSequenceOffset));
  });
  log.InfoFormat("CDatabase::BuildDataPageIndex: %u relations found", static_cast<unsigned>(index.Entries().size()));
  return index;
}
