#include "pages/page_ownership.h"

#include <vector>

#include "pages/page_layout.h"
#include "pages/page_reader.h"

namespace {

// The last page the inventory page covering [0, count) has in use, by its
// index; nothing when all are free.
std::optional<uint64_t> LastInUse(const ByteView& bits, uint64_t count) {
  for (uint64_t i = count; i-- > 0;) {
    if ((bits.U8(static_cast<size_t>(i / 8)) & (1u << (i % 8))) == 0) return i;
  }
  return std::nullopt;
}

}  // namespace

// Appends the in-use state of the count pages an inventory page covers.
void AppendInUse(const ByteView& bits, uint64_t count, std::vector<bool>& inUse) {
  for (uint64_t i = 0; i < count; ++i) inUse.push_back((bits.U8(static_cast<size_t>(i / 8)) & (1u << (i % 8))) == 0);
}

PageInventory ReadPageInventory(const PageReader& reader, const OdsVersion& ods, const CancelFlag& cancel) {
  PageInventory inventory;
  const uint32_t pageSize = reader.PageSize();
  const uint32_t bitsOffset = layout::PageInventoryBitsOffset(ods);
  if (pageSize <= bitsOffset) return inventory;
  const uint64_t perInventoryPage = uint64_t{pageSize - bitsOffset} * 8;
  std::vector<uint8_t> buffer(pageSize);
  const ByteView page(buffer.data(), buffer.size());
  uint64_t number = layout::kFirstPageInventoryPage;
  // Each step moves a whole inventory page's reach on, so the walk ends
  // with the files or the page numbers.
  for (uint64_t sequence = 0; number < reader.PagesOnDisk() && number <= UINT32_MAX; ++sequence) {
    cancel.ThrowIfSet();
    if (!reader.ReadPage(static_cast<uint32_t>(number), buffer.data())) break;
    if (page.U8(layout::kPageTypeOffset) != layout::kPageInventoryType) break;
    if (ods.IsFirebird3OrLater() && page.U32(layout::kPageNumberOffset) != number) break;
    const auto last = LastInUse(page.From(bitsOffset), perInventoryPage);
    if (!last) break;
    const uint64_t first = sequence * perInventoryPage;
    inventory.end = first + *last + 1;
    AppendInUse(page.From(bitsOffset), *last + 1, inventory.inUse);
    // The next inventory page is the last page this one covers; it exists
    // only where this one has it in use.
    if (*last != perInventoryPage - 1) break;
    number = first + perInventoryPage - 1;
  }
  return inventory;
}

std::optional<uint64_t> AllocatedPageEnd(const PageReader& reader, const OdsVersion& ods, const CancelFlag& cancel) {
  return ReadPageInventory(reader, ods, cancel).end;
}

PageOwnership::PageOwnership(const PageReader& reader, const OdsVersion& ods, const CancelFlag& cancel) : ods_(ods) {
  PageInventory inventory = ReadPageInventory(reader, ods, cancel);
  end_ = inventory.end;
  inUse_ = std::move(inventory.inUse);
}

bool PageOwnership::Owns(uint32_t number, const ByteView& page) {
  const uint8_t type = page.U8(layout::kPageTypeOffset);
  if (type == 0 || type > layout::kLastPageType) {
    if (number < inUse_.size() && inUse_[number]) foreign_.lostInUse.push_back(number);
    return false;
  }
  if (end_ && number >= *end_) {
    ++foreign_.pastEnd;
    return false;
  }
  // A number of 0 disagrees with nothing: damage zeroes bytes, while
  // another database's pages carry their own numbers, 0 only on its header.
  const uint32_t own = page.U32(layout::kPageNumberOffset);
  if (ods_.IsFirebird3OrLater() && own != 0 && own != number) {
    ++foreign_.misnumbered;
    return false;
  }
  return true;
}
