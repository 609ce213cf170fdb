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

// Gathers the entries of pointer pages in order. Record numbers count
// positions in the relation's sequence of data pages, freed ones included, so
// every entry keeps its position even where holes are skipped.
class PageListBuilder {
 public:
  // Appends the data pages that the pointer page lists.
  void AppendPointerPage(const ByteView& pointerPage);
  // Appends one page at the next position (pages found without a pointer page).
  void AppendPage(uint32_t page);
  // The final list, first record numbers set by the page size.
  std::vector<PageListEntry> Build(uint32_t pageSize) const;

  size_t Count() const { return pages_.size(); }

 private:
  struct Gathered {
    uint32_t page;
    uint32_t position;
  };
  std::vector<Gathered> pages_;
  uint32_t nextPosition_ = 0;
};
