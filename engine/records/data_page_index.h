// Data pages found by reading every page of the file, grouped by the
// relation id written in each page. Low-level recovery takes a user table's
// pages from here when its pointer pages can no longer be trusted.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "records/page_list.h"

struct DataPageRef {
  uint32_t page;
  uint32_t sequence;  // the page's own position in its relation's page sequence
};

struct DataPageEntry {
  uint32_t relationId;
  std::vector<DataPageRef> pages;  // ascending file order, as the scan met them
};

class DataPageIndex {
 public:
  // Appends a page to its relation's entry; a relation met for the first
  // time gets a new entry at the end.
  void Add(uint32_t relationId, uint32_t page, uint32_t sequence);
  // The entry of a relation id, or null; kept valid until the next Add or Clear.
  const DataPageEntry* Find(uint32_t relationId) const;
  void Clear();

  // Entries in the order their relations were first met.
  const std::vector<DataPageEntry>& Entries() const { return entries_; }

 private:
  std::vector<DataPageEntry> entries_;
  std::unordered_map<uint32_t, size_t> byRelation_;
};

// The page array of a relation's scanned pages. Each page keeps the record
// numbers of its own sequence position, so that blob identifiers written
// along the pointer pages still find their blobs; the array therefore runs
// in sequence order. Page sizes without a record stride fall back to
// numbering by position in file order. kCancelled when the cancel byte is set.
int32_t BuildScannedPageArray(const DataPageEntry& entry, uint32_t pageSize,
                              std::vector<PageListEntry>& out);
