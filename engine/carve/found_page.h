// What the image scan keeps of each place that looks like the start of a
// page: a few bytes, however large the image.
#pragma once

#include <cstdint>

namespace carve {

struct FoundPage {
  uint64_t offset = 0;      // in the image, a multiple of 512
  uint32_t number = 0;      // the page's own number (Firebird 3 on)
  uint32_t generation = 0;  // the server adds one each time it writes the page
  uint8_t type = 0;
  // Before Firebird 3: the fixed checksum where the number's place is
  // unknown; placed by its distance from its header page.
  bool unnumbered = false;
};

// A header page found: what tells one database, and one copy of it, from
// another.
struct FoundHeader {
  uint64_t offset = 0;
  uint32_t pageSize = 0;
  uint8_t odsMajor = 0;
  uint16_t odsMinor = 0;
  uint32_t generation = 0;
  uint64_t nextTransaction = 0;
};

}  // namespace carve
