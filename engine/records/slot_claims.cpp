#include "records/slot_claims.h"

#include <algorithm>

namespace {

constexpr size_t kFirstCells = 64;

uint64_t KeyOf(uint32_t page, uint16_t slot) { return (static_cast<uint64_t>(page) << 16 | slot) + 1; }

size_t CellOf(uint64_t key, size_t mask) {
  // A multiplicative hash spreads the slots of neighbouring pages.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & mask;
}

// The cell that holds key, or the free cell where it belongs.
size_t Find(const std::vector<uint64_t>& cells, uint64_t key) {
  const size_t mask = cells.size() - 1;
  size_t cell = CellOf(key, mask);
  while (cells[cell] != 0 && cells[cell] != key) cell = (cell + 1) & mask;
  return cell;
}

}  // namespace

bool SlotClaims::Claim(uint32_t page, uint16_t slot) {
  if (2 * (used_ + 1) > cells_.size()) Grow();
  const uint64_t key = KeyOf(page, slot);
  const size_t cell = Find(cells_, key);
  if (cells_[cell] == key) {
    ++refused_;
    return false;
  }
  cells_[cell] = key;
  ++used_;
  return true;
}

void SlotClaims::Clear() {
  // The cells stay: the next read of the relation claims as many again.
  std::fill(cells_.begin(), cells_.end(), 0);
  used_ = 0;
  refused_ = 0;
}

void SlotClaims::Grow() {
  std::vector<uint64_t> cells(cells_.empty() ? kFirstCells : 2 * cells_.size(), 0);
  for (const uint64_t key : cells_)
    if (key != 0) cells[Find(cells, key)] = key;
  cells_.swap(cells);
}
