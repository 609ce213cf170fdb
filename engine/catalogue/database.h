// The damaged database during a run: its pages, its catalogue decoded once,
// and its user tables opened one at a time from what the catalogue says of
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_losses.h"
#include "catalogue/database_description.h"
#include "catalogue/relation_pages.h"
#include "catalogue/system_relation.h"
#include "pages/data_page_index.h"
#include "pages/page_reader.h"
#include "pages/read_context.h"
#include "pages/transaction_inventory.h"
#include "records/table.h"
#include "records/table_rows.h"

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
  const DataPageIndex& DataPages() const { return relationPages_.DataPages(); }
  bool IsLowLevel() const { return relationPages_.IsLowLevel(); }
  const ReadContext& Context() const { return context_; }
  // What the catalogue lost: the objects its lost records described are
  // lost with them.
  const CatalogueLosses& CatalogueLost() const { return catalogueLosses_; }
  // False when not even RDB$RELATIONS gave a row, read or restored from user
  // relations' data pages: the file holds nothing of a database beyond,
  // perhaps, its header.
  bool HoldsRelations() const { return !catalogue_.m_RDB$RELATIONS.empty(); }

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
  // Every user table described, in the order their scripts are written,
  // with the catalogue, for the script writers: the tables of the page
  // scan's index first in a low-level run, else the relations of
  // RDB$RELATIONS. Throws when cancelled.
  DatabaseDescription Describe() const;
  // The rows of described tables; they read through this database and must
  // not outlive it.
  TableRows Rows() const { return TableRows(pages_, context_, Inventory()); }
  // The transaction states the catalogue and the tables are read by; null
  // before the catalogue is read.
  const TransactionInventory* Inventory() const { return inventory_ ? &*inventory_ : nullptr; }

  // Where each relation's data pages come from.
  const RelationPages& PagesOfRelations() const { return relationPages_; }

 private:
  template <typename Row>
  std::vector<Row> ReadRelation(const SystemRelation<Row>& relation, const std::vector<LayoutField>& layout,
                                uint32_t firstPointerPage);
  template <typename Row>
  std::vector<Row> ReadBuiltIn(const SystemRelation<Row>& relation);
  template <typename Row>
  std::vector<Row> ReadNamed(const SystemRelation<Row>& named);
  void MapFiles();
  void ReadInventory();

  std::vector<FieldDescriptor> Columns(const std::string& relationName) const;
  void DescribeDomain(FieldDescriptor& field) const;
  std::vector<RecordFormat> Formats(uint16_t relationId) const;
  std::vector<uint16_t> TableOrder() const;
  std::optional<TableInfo> DescribeOpening(uint16_t relationId) const;

  ReadContext context_;
  PageReader pages_;
  Catalogue catalogue_;
  RelationPages relationPages_;
  std::optional<TransactionInventory> inventory_;
  CatalogueLosses catalogueLosses_;
};
