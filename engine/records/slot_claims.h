// The slots of other pages that a relation's records have already read as
// their older versions or fragments. The server names each such slot from
// one record only, so a slot named again is damage: reading it again would
// give its stored bytes to a second row (a page of small records that all
// name one long fragment chain would give that chain once per record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SlotClaims {
 public:
  // True the first time a slot is claimed; false, and counted, after.
  bool Claim(uint32_t page, uint16_t slot);
  // Forgets every claim and the count, for a new read of the relation.
  void Clear();
  // Slots named again since the last Clear.
  uint64_t Refused() const { return refused_; }

 private:
  void Grow();

  // Open addressing over a power of two of cells, kept at most half full so
  // that a probe ends soon; 0 is a free cell, a slot's key is never 0.
  std::vector<uint64_t> cells_;
  size_t used_ = 0;
  uint64_t refused_ = 0;
};
