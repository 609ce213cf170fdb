// The allocation table of an nbackup delta file: which database pages it
// holds, and at which of its own pages. The delta comes with the damaged
// file and is as hostile: every count is bounded by its allocation page and
// every delta page by the file's size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DeltaEntry {
  uint32_t databasePage = 0;
  uint64_t deltaPage = 0;  // in pages of the database's size from the delta's start
};

struct DeltaMap {
  // In the table's order, each database page once: the server never maps a
  // page twice, so a repeat is damage and the first entry is kept.
  std::vector<DeltaEntry> entries;
  // Database pages the table maps to delta pages past the file's end: the
  // delta was cut short, and these pages' changes are lost.
  std::vector<uint32_t> pastEnd;
  uint64_t repeated = 0;
  // Why the table could not be followed to its end (a count no allocation
  // page holds, or a full allocation page whose successor the file lacks);
  // nothing when it was read whole. The pages the rest maps are unknown.
  std::optional<std::string> cutShort;
};

// Reads delta page number n whole into a buffer of the database's page size;
// false when the file does not hold it.
using DeltaPageRead = std::function<bool(uint64_t n, uint8_t* buffer)>;

// The table of a delta of deltaPages whole pages of pageSize bytes.
DeltaMap ReadDeltaMap(uint32_t pageSize, uint64_t deltaPages, const DeltaPageRead& readPage);
