// Every page of the file as the report draws it: its type, what became of
// it, and the relation a data or pointer page names. One byte a page, so a
// file of millions of pages stays small.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/cancel_flag.h"

class PageReader;

enum class PageState : uint8_t {
  kRead = 0,        // read and of a known type
  kDamaged = 1,     // read, but of no known type, or a page a table lost
  kUnreadable = 2,  // the file would not give its bytes
  kUnused = 3,      // a page of no type: free or never written
};

struct PageMap {
  // Per page: the type in the low nibble (15: none known), the state above.
  std::vector<uint8_t> cells;
  // Per page: the relation a data or pointer page names; 0 for the others.
  std::vector<uint16_t> relations;

  static constexpr uint8_t kUnknownType = 15;
  static uint8_t Cell(uint8_t type, PageState state) {
    return static_cast<uint8_t>((static_cast<uint8_t>(state) << 4) | (type & 0x0f));
  }
  PageState StateOf(uint32_t page) const { return static_cast<PageState>(cells[page] >> 4); }
  // A page the reading lost: damaged, whatever its type byte says.
  void MarkDamaged(uint32_t page);
};

// Reads the type of every page the files hold; pages not read stay
// unreadable. Throws when cancelled.
PageMap ScanPageMap(const PageReader& reader, const CancelFlag& cancel);
