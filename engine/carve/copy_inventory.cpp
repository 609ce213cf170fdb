#include "carve/copy_inventory.h"

#include <algorithm>

#include "pages/page_layout.h"

namespace carve {

namespace {

struct InventoryPlace {
  uint32_t bitsOffset = 0;
  uint64_t pagesEach = 0;  // the pages one inventory page covers
};

InventoryPlace PlaceOf(const CarvedCopy& copy) {
  const OdsVersion ods{OdsVersion::kFirebirdFlag, copy.header.odsMajor, copy.header.odsMinor};
  const uint32_t bitsOffset = layout::PageInventoryBitsOffset(ods);
  return {bitsOffset, uint64_t{copy.header.pageSize - bitsOffset} * 8};
}

// The first inventory page is page 1; the one of sequence s > 0 is the last
// page the one before covers, s x n - 1.
uint64_t InventoryPage(uint64_t sequence, uint64_t pagesEach) {
  return sequence == 0 ? layout::kFirstPageInventoryPage : sequence * pagesEach - 1;
}

// The copy's inventory page of that number; empty when the copy lacks it or
// it is of another type.
ByteView InventoryBits(const CarvedCopy& copy, uint64_t number, const InventoryPlace& place, const ImageBytes& image) {
  auto placed = std::lower_bound(copy.pages.begin(), copy.pages.end(), number,
                                 [](const PlacedPage& page, uint64_t wanted) { return page.number < wanted; });
  if (placed == copy.pages.end() || placed->number != number) return {};
  const ByteView page = image(placed->offset, copy.header.pageSize);
  if (page.Size() != copy.header.pageSize || page.U8(layout::kPageTypeOffset) != layout::kPageInventoryType) return {};
  return page.From(place.bitsOffset);
}

bool BitSet(const ByteView& bits, uint64_t bit) {
  return (bits.U8(static_cast<size_t>(bit / 8)) & (1u << (bit % 8))) != 0;
}

}  // namespace

bool InventoryHasFree(const CarvedCopy& copy, uint32_t number, const ImageBytes& image) {
  const InventoryPlace place = PlaceOf(copy);
  const uint64_t sequence = number / place.pagesEach;
  const ByteView bits = InventoryBits(copy, InventoryPage(sequence, place.pagesEach), place, image);
  return !bits.Empty() && BitSet(bits, number - sequence * place.pagesEach);
}

std::optional<uint64_t> InventoryEnd(const CarvedCopy& copy, const ImageBytes& image) {
  const InventoryPlace place = PlaceOf(copy);
  std::optional<uint64_t> end;
  // Each step moves a whole inventory page's reach on; the page numbers end
  // at 32 bits.
  for (uint64_t sequence = 0; InventoryPage(sequence, place.pagesEach) <= UINT32_MAX; ++sequence) {
    const ByteView bits = InventoryBits(copy, InventoryPage(sequence, place.pagesEach), place, image);
    if (bits.Empty()) return end;
    uint64_t last = place.pagesEach;
    while (last > 0 && BitSet(bits, last - 1)) --last;
    const uint64_t first = sequence * place.pagesEach;
    end = first + last;
    if (last != place.pagesEach) return end;
  }
  return end;
}

}  // namespace carve
