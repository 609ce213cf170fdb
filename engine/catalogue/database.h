// The damaged database during a run: its pages, its catalogue decoded once,
// and its user tables opened one at a time from what the catalogue says of
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/system_relation.h"
#include "pages/data_page_index.h"
#include "pages/page_reader.h"
#include "pages/pointer_page_chain.h"
#include "pages/read_context.h"
#include "pages/transaction_inventory.h"
#include "records/table.h"

class CDatabase {
 public:
  explicit CDatabase(const ReadContext& context);
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;

  // Opens the chain of files, found as paths says, and reads the page size;
  // false, logged, when the file cannot be read as a database. Throws when
  // cancelled.
  bool OpenFiles(const std::string& path, ChainFilePaths paths = ChainFilePaths::kBesidePrimary,
                 const DeltaChoice& delta = {});
  // Decodes the catalogue, maps the files of a chain by RDB$FILES and, for
  // low-level recovery, finds every data page of the file. Throws when
  // cancelled.
  void ReadCatalogue(bool lowLevel);
  // Both steps.
  bool Open(const std::string& path, bool lowLevel);

  const Catalogue& catalogue() const { return catalogue_; }
  const PageReader& Pages() const { return pages_; }
  // Every data page of the file by relation; empty until a low-level
  // recovery or a lost pointer page made the file scan run.
  const DataPageIndex& DataPages() const;
  bool IsLowLevel() const { return lowLevel_; }
  const ReadContext& Context() const { return context_; }
  // Records of the system relations that could not be read whole: the
  // objects they described are lost with them.
  uint64_t UnreadCatalogueRecords() const { return unreadCatalogueRecords_; }
  // System relations whose pointer page lies past the end of the files and
  // of which the scan found no data page: what they described is lost whole.
  uint64_t LostCatalogueRelations() const { return lostCatalogueRelations_; }
  // False when not even RDB$RELATIONS gave a row, read or restored from user
  // relations' data pages: the file holds nothing of a database beyond,
  // perhaps, its header.
  bool HoldsRelations() const { return !catalogue_.m_RDB$RELATIONS.empty(); }
  // Blobs of the system relations' rows that could not be read: record
  // formats, sources and descriptions.
  uint64_t LostCatalogueBlobs() const { return lostCatalogueBlobs_; }

  // What the catalogue says of a user relation: name, columns with their
  // domains' types (or, where those are lost, the types its record format
  // stores), record formats and data pages. Nothing when RDB$RELATIONS has
  // no row of that id, not even one restored from its pages.
  std::optional<TableInfo> DescribeTable(uint16_t relationId) const;
  // The user table ready to read its committed rows, or with content
  // kOtherVersions the versions that are no rows; null, logged, when it
  // cannot be opened. The table reads through this database and must not
  // outlive it.
  std::unique_ptr<CTable> OpenTable(uint16_t relationId, StreamContent content = StreamContent::kRows) const;
  // The transaction states the catalogue and the tables are read by; null
  // before the catalogue is read.
  const TransactionInventory* Inventory() const { return inventory_ ? &*inventory_ : nullptr; }

  // The data pages of a system relation through RDB$PAGES. Where its pointer
  // pages are lost, or RDB$PAGES lost the rows that list them, the page scan
  // fills in its data pages; nothing when an intact RDB$PAGES does not list
  // it, or the scan finds none either.
  std::optional<std::vector<PageListEntry>> SystemRelationPages(const char* name, uint16_t relationId,
                                                                uint32_t firstPointerPage) const;

 private:
  template <typename Row>
  std::vector<Row> ReadRelation(const SystemRelation<Row>& relation, const std::vector<LayoutField>& layout,
                                uint32_t firstPointerPage) const;
  template <typename Row>
  std::vector<Row> ReadBuiltIn(const SystemRelation<Row>& relation) const;
  std::vector<PageListEntry> PagesOfRdbPages() const;
  template <typename Row>
  std::vector<Row> ReadNamed(const SystemRelation<Row>& named) const;
  void MapFiles();
  std::set<uint16_t> UserRelationsWithPages() const;
  void ReadInventory();

  std::vector<FieldDescriptor> Columns(const std::string& relationName) const;
  void DescribeDomain(FieldDescriptor& field) const;
  std::vector<RecordFormat> Formats(uint16_t relationId) const;
  bool HasNoRowsOnDisk(const TableInfo& table) const;
  void ListPages(uint16_t relationId, TableInfo& table) const;
  void FillLostPointerPages(const std::string& name, uint16_t relationId, PointerPageChain& chain) const;
  bool ChainScannedPointerPages(uint16_t relationId, TableInfo& table, PointerPageChain& chain) const;
  // The page scan, where it ran, met pages in use that read as no page and
  // that RDB$PAGES does not name (as it names pointer pages): data pages,
  // blob or index pages, of no relation that can be told.
  bool LostPagesUnplaced() const;
  std::optional<std::vector<PageListEntry>> ScannedRelationPages(const char* name, uint16_t relationId) const;
  bool AllDataPagesOf(uint16_t relationId, const std::vector<PageListEntry>& entries) const;
  const DataPageIndex& ScannedDataPages() const;

  ReadContext context_;
  PageReader pages_;
  Catalogue catalogue_;
  mutable std::optional<DataPageIndex> dataPages_;
  std::optional<TransactionInventory> inventory_;
  bool lowLevel_ = false;
  // Some of RDB$PAGES' rows are lost: a relation it names no pointer page
  // for may still have data pages.
  mutable bool rdbPagesDamaged_ = false;
  // RDB$RELATIONS lost a pointer page, a data page or a record, and rows
  // with it.
  mutable bool relationsDamaged_ = false;
  mutable uint64_t unreadCatalogueRecords_ = 0;
  mutable uint64_t lostCatalogueRelations_ = 0;
  mutable uint64_t lostCatalogueBlobs_ = 0;
};
