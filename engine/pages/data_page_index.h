// Data pages found by reading every page of the file, grouped by the
// relation id written in each page, and the pointer pages met on the way.
// Low-level recovery takes a user table's pages from here when its pointer
// pages can no longer be trusted; where only RDB$PAGES lost the rows that
// name a table's pointer pages, the scanned pointer pages still list them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "pages/cancel_flag.h"
#include "pages/ods_version.h"
#include "pages/page_list.h"
#include "pages/page_ownership.h"

class Logger;
class PageReader;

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
  // The entry of a relation id, or null; kept valid until the next Add.
  const DataPageEntry* Find(uint32_t relationId) const;
  // A pointer page met by the scan, with its relation and sequence as the
  // page itself gives them.
  void AddPointerPage(uint32_t relationId, uint32_t page, uint32_t sequence);
  // The pointer pages of a relation in file order; empty when the scan met none.
  const std::vector<DataPageRef>& PointerPagesOf(uint32_t relationId) const;

  // Entries in the order their relations were first met.
  const std::vector<DataPageEntry>& Entries() const { return entries_; }

  // The pages the scan found to be no pages of this database.
  const ForeignPages& Foreign() const { return foreign_; }
  void SetForeign(const ForeignPages& foreign) { foreign_ = foreign; }

 private:
  std::vector<DataPageEntry> entries_;
  ForeignPages foreign_;
  std::unordered_map<uint32_t, size_t> byRelation_;
  std::unordered_map<uint32_t, std::vector<DataPageRef>> pointerPages_;
};

// Reads every page the files hold once, in chunks, and notes each data page
// of this database under its relation id; the pages of none are counted and
// logged. Throws when cancelled.
DataPageIndex ScanDataPages(const PageReader& reader, const OdsVersion& ods, const CancelFlag& cancel, Logger& log);

// The page list of a relation's scanned pages. Each page keeps the record
// numbers of its own sequence position, so that blob identifiers written
// along the pointer pages still find their blobs; the list therefore runs
// in sequence order.
std::vector<PageListEntry> BuildScannedPageList(const DataPageEntry& entry, uint32_t pageSize);
