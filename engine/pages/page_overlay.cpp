/*
 * Looks a page number up to get a source index and offset, then reads there; indices from
 * AddSource hold only until Clear.
 */
#include "pages/page_overlay.h"

size_t PageOverlay::AddSource(DatabaseFile file) {
  sources_.push_back(std::move(file));
  return sources_.size() - 1;
}

void PageOverlay::Place(uint32_t page, size_t source, uint64_t offset) {
  if (source < sources_.size()) places_.emplace(page, Location{source, offset});
}

void PageOverlay::Clear() {
  places_.clear();
  sources_.clear();
}

bool PageOverlay::Read(uint32_t page, uint8_t* buffer, uint16_t pageSize) const {
  const auto found = places_.find(page);
  if (found == places_.end() || pageSize == 0) return false;
  const DatabaseFile& file = sources_[found->second.source];
  const int64_t read = file.file.ReadAt(found->second.offset, buffer, pageSize);
  if (read == pageSize) return true;
  // A partial read, say 4096 of 8192 bytes, fails as a whole and leaves its mark on the source.
  file.readShort = true;
  return false;
}
