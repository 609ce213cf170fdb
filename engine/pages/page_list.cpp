#include "pages/page_list.h"

#include <algorithm>

#include "pages/page_layout.h"

size_t PointerEntryCount(const ByteView& pointerPage) {
  // Only the entries in use form the list: a full page is followed by other
  // data, not by an end marker.
  const size_t room = pointerPage.Size() > layout::kPointerEntriesOffset
                          ? (pointerPage.Size() - layout::kPointerEntriesOffset) / 4
                          : 0;
  return std::min<size_t>(pointerPage.U16(layout::kPointerCountOffset), room);
}

bool IsListedPage(uint32_t entry) { return entry != 0 && entry != layout::kNoPageFill; }

void PageListBuilder::AppendPointerPage(const ByteView& pointerPage) {
  // A 0 inside the count is a freed page.
  const size_t count = PointerEntryCount(pointerPage);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t page = pointerPage.U32(layout::kPointerEntriesOffset + 4 * i);
    if (IsListedPage(page)) {
      pages_.push_back({page, nextPosition_ + static_cast<uint32_t>(i)});
    }
  }
  nextPosition_ += static_cast<uint32_t>(count);
}

std::vector<uint32_t> PageListBuilder::SortedPages() const {
  std::vector<uint32_t> pages;
  pages.reserve(pages_.size());
  for (const Gathered& gathered : pages_) pages.push_back(gathered.page);
  std::sort(pages.begin(), pages.end());
  return pages;
}

void PageListBuilder::AppendPage(uint32_t page) { pages_.push_back({page, nextPosition_++}); }

void PageListBuilder::AddPage(uint32_t page, uint32_t position) { pages_.push_back({page, position}); }

std::vector<PageListEntry> PageListBuilder::Build(uint32_t pageSize) const {
  // Blob lookups search the list by record number. Pointer pages give their
  // entries in order; pages added by their own sequence come after them and
  // need the sort.
  std::vector<Gathered> ordered = pages_;
  const auto byPosition = [](const Gathered& a, const Gathered& b) { return a.position < b.position; };
  if (!std::is_sorted(ordered.begin(), ordered.end(), byPosition)) {
    std::stable_sort(ordered.begin(), ordered.end(), byPosition);
  }
  const uint32_t perPage = layout::RecordsPerPage(pageSize);
  std::vector<PageListEntry> list;
  list.reserve(ordered.size());
  for (const Gathered& gathered : ordered) list.push_back({gathered.page, gathered.position * perPage});
  return list;
}
