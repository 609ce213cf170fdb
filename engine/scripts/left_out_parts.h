// Parts of a table's definition the scripts leave out because neither their
// stored text nor their BLR can be used: the table and its rows stay, but
// what the parts did is lost, and counted so.
#pragma once

#include <cstdint>

struct LeftOutParts {
  uint64_t defaults = 0;         // column defaults; the column kept without one
  uint64_t computedColumns = 0;  // computed columns; the table written without them

  uint64_t Total() const { return defaults + computedColumns; }
  void Add(const LeftOutParts& other) {
    defaults += other.defaults;
    computedColumns += other.computedColumns;
  }
};
