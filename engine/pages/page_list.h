// A relation's data pages in the order its pointer pages list them, each with
// the record number of its first slot.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/byte_view.h"

struct PageListEntry {
  uint32_t page;
  uint32_t firstRecord;  // position in the relation's page sequence x records per page
};

// The entries of a pointer page in use, holes included, bounded by the page.
size_t PointerEntryCount(const ByteView& pointerPage);
// Whether a pointer page entry names a data page: 0 is a freed one, and an
// InterBase debug fill stands for none too.
bool IsListedPage(uint32_t entry);

// Gathers the entries of pointer pages in order. Record numbers count
// positions in the relation's sequence of data pages, freed ones included, so
// every entry keeps its position even where holes are skipped.
class PageListBuilder {
 public:
  // Appends the data pages that the pointer page lists.
  void AppendPointerPage(const ByteView& pointerPage);
  // Appends one page at the next position (pages found without a pointer page).
  void AppendPage(uint32_t page);
  // Adds one page at a position of its own (a page found by its sequence).
  void AddPage(uint32_t page, uint32_t position);
  // The next pointer page's entries start at position: the pointer pages
  // before it were lost.
  void SkipTo(uint32_t position) { nextPosition_ = position; }
  // The final list in ascending position, first record numbers set by the
  // page size.
  std::vector<PageListEntry> Build(uint32_t pageSize) const;

  // The page numbers gathered so far, in ascending order, to be searched.
  std::vector<uint32_t> SortedPages() const;

  size_t Count() const { return pages_.size(); }
  uint32_t NextPosition() const { return nextPosition_; }

 private:
  struct Gathered {
    uint32_t page;
    uint32_t position;
  };
  std::vector<Gathered> pages_;
  uint32_t nextPosition_ = 0;
};
