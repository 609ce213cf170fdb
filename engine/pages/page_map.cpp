/*
 * Sorts pages by their type byte into one-byte cells that start out unreadable, so a page the scan
 * never delivers keeps that state.
 */
#include "pages/page_map.h"

#include <algorithm>

#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "pages/page_scan.h"

// Keeps the type nibble and replaces the state: a data page read as 0x05 becomes 0x15. A page past
// the map is ignored.
void PageMap::MarkDamaged(uint32_t page) {
  if (page >= cells.size()) return;
  cells[page] = Cell(cells[page] & 0x0f, PageState::kDamaged);
}

PageMap ScanPageMap(const PageReader& reader, const CancelFlag& cancel) {
  PageMap map;
  // Page numbers are 32 bits wide, so the map stops at 2^32 cells; a page size of 0 gives an empty
  // one.
  const uint64_t pages = reader.PageSize() == 0 ? 0 : std::min<uint64_t>(reader.PagesOnDisk(), uint64_t{1} << 32);
  map.cells.assign(pages, PageMap::Cell(PageMap::kUnknownType, PageState::kUnreadable));
  map.relations.assign(pages, 0);
  ForEachPage(reader, cancel, [&](uint32_t number, const ByteView& page) {
    if (number >= map.cells.size()) return;
    const uint8_t type = page.U8(layout::kPageTypeOffset);
    if (type == 0) {
      map.cells[number] = PageMap::Cell(0, PageState::kUnused);
    } else if (type > layout::kLastPageType) {
      map.cells[number] = PageMap::Cell(PageMap::kUnknownType, PageState::kDamaged);
    } else {
      map.cells[number] = PageMap::Cell(type, PageState::kRead);
      if (type == layout::kDataPageType) map.relations[number] = page.U16(layout::kDataRelationOffset);
      if (type == layout::kPointerPageType) map.relations[number] = page.U16(layout::kPointerRelationOffset);
    }
  });
  return map;
}
