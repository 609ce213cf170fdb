// Where a relation's data pages come from, and what the search for them
// says of the damage. RDB$PAGES is found from its fixed first pointer page
// and the chain of pointer pages after it; every other relation through the
// RDB$PAGES rows of its relation id. Where those are lost, or its pointer
// pages are, the page scan finds the data pages by their ids, and what it
// cannot vouch for is counted as lost.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "pages/data_page_index.h"
#include "pages/page_list.h"
#include "pages/page_reader.h"
#include "pages/pointer_page_chain.h"
#include "pages/read_context.h"
#include "records/table.h"

// A system relation's data pages as they were found.
struct SystemPages {
  // Nothing when an intact RDB$PAGES does not list the relation, or the
  // scan finds none of its pages either.
  std::optional<std::vector<PageListEntry>> pages;
  // Listed by its pointer pages, not filled in by the scan alone.
  bool fromPointerPages = false;
  // One of its pointer pages failed its checks.
  bool pointerPagesLost = false;
};

class RelationPages {
 public:
  // The catalogue's RDB$PAGES rows are read as they are indexed, so the
  // catalogue is kept by reference.
  RelationPages(const PageReader& pages, const ReadContext& context, const Catalogue& catalogue);
  RelationPages(const RelationPages&) = delete;
  RelationPages& operator=(const RelationPages&) = delete;

  // The data pages of a system relation through RDB$PAGES. Where its
  // pointer pages are lost, or RDB$PAGES lost the rows that list them, the
  // page scan fills in its data pages.
  SystemPages OfSystemRelation(const char* name, uint16_t relationId, uint32_t firstPointerPage) const;
  // The same while the catalogue is read: the damage that RDB$PAGES and
  // RDB$RELATIONS show is noted for the relations read after them.
  std::optional<std::vector<PageListEntry>> ReadSystemRelation(const char* name, uint16_t relationId,
                                                               uint32_t firstPointerPage);
  // A record of RDB$RELATIONS could not be read: a relation may be lost.
  void NoteRelationRecordsLost() { relationsDamaged_ = true; }
  // RDB$RELATIONS lost a pointer page, a data page or a record, and rows
  // with it: the relations that still have pages are to be restored.
  bool RelationsDamaged() const { return relationsDamaged_; }
  // The user relations that pages are kept for: by RDB$PAGES, and where it
  // lost rows, by the data pages that carry their ids.
  std::set<uint16_t> UserRelationsWithPages() const;

  // Every data page comes from the page scan, whatever the pointer pages
  // say: runs the scan.
  void ReadLowLevel();
  bool IsLowLevel() const { return lowLevel_; }
  // A user relation's first pointer page, data pages and lost pointer pages
  // into table.
  void FindTablePages(TableInfo& table) const;
  // Whether the table's rows can be read, or it is to be defined without
  // rows: a relation without pages (a view, say) still needs its pointer page.
  bool Opens(const TableInfo& table) const;

  // Every data page of the file by relation; empty until a low-level
  // recovery or a lost pointer page made the file scan run.
  const DataPageIndex& DataPages() const;

 private:
  std::vector<PageListEntry> PagesOfRdbPages() const;
  std::optional<std::vector<PageListEntry>> ScannedRelationPages(const char* name, uint16_t relationId) const;
  bool AllDataPagesOf(uint16_t relationId, const std::vector<PageListEntry>& entries) const;
  void FillLostPointerPages(const std::string& name, uint16_t relationId, PointerPageChain& chain) const;
  bool ChainScannedPointerPages(TableInfo& table, PointerPageChain& chain) const;
  void TakeChain(TableInfo& table, PointerPageChain& chain) const;
  bool LostPagesUnplaced() const;
  bool HasNoRowsOnDisk(const TableInfo& table) const;
  const DataPageIndex& ScannedDataPages() const;

  const PageReader& pages_;
  const ReadContext& context_;
  const Catalogue& catalogue_;
  // The scan reads the whole file: once a run, when something needs it.
  mutable std::optional<DataPageIndex> dataPages_;
  bool lowLevel_ = false;
  // Some of RDB$PAGES' rows are lost: a relation it names no pointer page
  // for may still have data pages.
  bool rdbPagesDamaged_ = false;
  bool relationsDamaged_ = false;
};
