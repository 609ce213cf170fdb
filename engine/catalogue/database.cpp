// Opening the damaged database and decoding its catalogue, each system
// relation from the pages RelationPages finds for it.
#include "catalogue/database.h"

#include <algorithm>
#include <map>

#include "catalogue/catalogue_layout.h"
#include "catalogue/lost_relations.h"
#include "catalogue/relation_reader.h"
#include "logger/logger.h"
#include "pages/inventory_page_scan.h"
#include "pages/page_layout.h"

CDatabase::CDatabase(const ReadContext& context)
    : context_(context), pages_(context.log), relationPages_(pages_, context_, catalogue_) {}

bool CDatabase::OpenFiles(const std::string& path, ChainFilePaths paths, const DeltaChoice& delta) {
  return pages_.Open(path, context_.ods, context_.cancel, context_.pageSize, paths, delta);
}

bool CDatabase::Open(const std::string& path, bool lowLevel) {
  if (!OpenFiles(path)) return false;
  ReadCatalogue(lowLevel);
  return true;
}

template <typename Row>
std::vector<Row> CDatabase::ReadRelation(const SystemRelation<Row>& relation, const std::vector<LayoutField>& layout,
                                         uint32_t firstPointerPage) {
  const auto pages = relationPages_.ReadSystemRelation(relation.name, relation.relationId, firstPointerPage);
  if (!pages) {
    // A relation without data pages has none for the scan to find; one whose
    // pointer page lies past the end of the files lost its pages with it.
    if (pages_.CheckPageType(firstPointerPage, layout::kPointerPageType) == PageCheck::kReadFailed) {
      ++catalogueLosses_.lostRelations;
    }
    return {};
  }
  RelationReader<Row> reader(relation, layout, pages_, context_, Inventory());
  std::vector<Row> rows = reader.Read(*pages);
  catalogueLosses_.unreadRecords += reader.UnreadRecords();
  catalogueLosses_.lostBlobs += reader.LostBlobs();
  // A record of RDB$RELATIONS lost is a relation that may still have pages.
  if (relation.relationId == RdbRelations().relationId && reader.UnreadRecords() > 0) {
    relationPages_.NoteRelationRecordsLost();
  }
  context_.log.InfoFormat("%s: %zu rows", relation.name, rows.size());
  return rows;
}

// The relation in its built-in layout, extended by the fields of newer
// versions where the file's own catalogue lays them out.
template <typename Row>
std::vector<Row> CDatabase::ReadBuiltIn(const SystemRelation<Row>& relation) {
  std::vector<LayoutField> layout = BuiltInLayout(relation, context_.ods);
  if (HasCatalogueFields(relation)) {
    layout = ExtendedLayout(layout, CatalogueLayout(catalogue_, relation.name, context_.log), relation.name,
                            context_.log);
  }
  return ReadRelation(relation, layout, relation.firstPointerPage);
}

// A relation of newer versions, wherever the catalogue places it and laid
// out as the catalogue describes it; no rows in files without it.
template <typename Row>
std::vector<Row> CDatabase::ReadNamed(const SystemRelation<Row>& named) {
  const CRdbRELATIONS* relation = catalogue_.Relation(std::string_view(named.name));
  if (relation == nullptr || relation->RDB$RELATION_ID < 0) return {};
  const std::vector<LayoutField> layout = CatalogueLayout(catalogue_, named.name, context_.log);
  if (layout.empty()) return {};
  // A relation that never stored a row may have no pointer page.
  uint32_t firstPointerPage = 0;
  for (const CRdbPAGES* row : catalogue_.Pages(relation->RDB$RELATION_ID)) {
    if (row->RDB$PAGE_TYPE != layout::kPointerPageType) continue;
    firstPointerPage = static_cast<uint32_t>(row->RDB$PAGE_NUMBER);
    break;
  }
  if (firstPointerPage == 0) return {};
  SystemRelation<Row> located = named;
  located.relationId = static_cast<uint16_t>(relation->RDB$RELATION_ID);
  return ReadRelation(located, layout, firstPointerPage);
}

void CDatabase::MapFiles() {
  std::vector<FileRange> ranges;
  for (const CRdbFILES& row : catalogue_.m_RDB$FILES) {
    ranges.push_back({row.RDB$FILE_NAME, static_cast<uint32_t>(row.RDB$FILE_START),
                      static_cast<uint32_t>(row.RDB$FILE_LENGTH)});
  }
  pages_.MapFiles(ranges);
}

// RDB$PAGES names the inventory pages; its own records are read as they
// stand, the way the server finds its inventory.
void CDatabase::ReadInventory() {
  std::vector<uint8_t> header(pages_.PageSize());
  // Counters read from a lost header's bytes could call any version
  // committed; without them every state comes from the inventory pages.
  if (!pages_.ReadPage(0, header.data()) || header[layout::kPageTypeOffset] != layout::kHeaderPageType) {
    context_.log.Error("The header page is lost with the transaction counters: states come from the inventory pages");
    std::fill(header.begin(), header.end(), 0);
  }
  const TransactionCounters counters = ReadTransactionCounters(ByteView(header.data(), header.size()), context_.ods);
  std::map<uint32_t, uint32_t> pagesBySequence;
  for (const CRdbPAGES* row : catalogue_.Pages(layout::kRdbPagesRelation)) {
    if (row->RDB$PAGE_TYPE == layout::kTransactionPageType && row->RDB$PAGE_SEQUENCE >= 0) {
      pagesBySequence.emplace(static_cast<uint32_t>(row->RDB$PAGE_SEQUENCE), static_cast<uint32_t>(row->RDB$PAGE_NUMBER));
    }
  }
  if (pagesBySequence.empty()) {
    pagesBySequence = ScanInventoryPages(pages_, context_.ods, context_.cancel);
    context_.log.ErrorFormat("RDB$PAGES names no transaction inventory page; %zu found by their page type",
                             pagesBySequence.size());
  }
  inventory_.emplace(pages_, counters, pagesBySequence, context_);
  context_.log.InfoFormat("Transactions: oldest interesting %llu, oldest active %llu, next %llu",
                          static_cast<unsigned long long>(counters.oldestInteresting),
                          static_cast<unsigned long long>(counters.oldestActive),
                          static_cast<unsigned long long>(counters.next));
}

void CDatabase::ReadCatalogue(bool lowLevel) {
  context_.log.Info("Opening system tables");
  Catalogue& c = catalogue_;
  c.m_RDB$PAGES = ReadBuiltIn(RdbPages());
  c.Index();
  ReadInventory();
  // The chain of files is mapped before any page past the first file is read.
  c.m_RDB$FILES = ReadBuiltIn(RdbFiles());
  MapFiles();
  // The layouts of newer versions' fields come from these two. Where
  // RDB$RELATION_FIELDS has such fields itself (identities), its first read
  // lays them out for a second.
  c.m_RDB$FIELDS = ReadBuiltIn(RdbFields());
  c.m_RDB$RELATION_FIELDS = ReadBuiltIn(RdbRelationFields());
  c.Index();
  if (CatalogueLayout(c, RdbRelationFields().name, context_.log).size() >
      BuiltInLayout(RdbRelationFields(), context_.ods).size()) {
    c.m_RDB$RELATION_FIELDS = ReadBuiltIn(RdbRelationFields());
    c.Index();
  }
  c.m_RDB$DATABASE = ReadBuiltIn(RdbDatabase());
  c.m_RDB$INDEX_SEGMENTS = ReadBuiltIn(RdbIndexSegments());
  c.m_RDB$INDICES = ReadBuiltIn(RdbIndices());
  c.m_RDB$RELATIONS = ReadBuiltIn(RdbRelations());
  c.m_RDB$VIEW_RELATIONS = ReadBuiltIn(RdbViewRelations());
  c.m_RDB$FORMATS = ReadBuiltIn(RdbFormats());
  c.m_RDB$SECURITY_CLASSES = ReadBuiltIn(RdbSecurityClasses());
  c.m_RDB$TYPES = ReadBuiltIn(RdbTypes());
  c.m_RDB$TRIGGERS = ReadBuiltIn(RdbTriggers());
  c.m_RDB$DEPENDENCIES = ReadBuiltIn(RdbDependencies());
  c.m_RDB$FUNCTIONS = ReadBuiltIn(RdbFunctions());
  c.m_RDB$FUNCTION_ARGUMENTS = ReadBuiltIn(RdbFunctionArguments());
  c.m_RDB$FILTERS = ReadBuiltIn(RdbFilters());
  c.m_RDB$TRIGGER_MESSAGES = ReadBuiltIn(RdbTriggerMessages());
  c.m_RDB$USER_PRIVILEGES = ReadBuiltIn(RdbUserPrivileges());
  c.m_RDB$TRANSACTIONS = ReadBuiltIn(RdbTransactions());
  c.m_RDB$GENERATORS = ReadBuiltIn(RdbGenerators());
  c.m_RDB$FIELD_DIMENSIONS = ReadBuiltIn(RdbFieldDimensions());
  c.m_RDB$RELATION_CONSTRAINTS = ReadBuiltIn(RdbRelationConstraints());
  c.m_RDB$REF_CONSTRAINTS = ReadBuiltIn(RdbRefConstraints());
  c.m_RDB$CHECK_CONSTRAINTS = ReadBuiltIn(RdbCheckConstraints());
  c.m_RDB$LOG_FILES = ReadBuiltIn(RdbLogFiles());
  c.m_RDB$PROCEDURES = ReadBuiltIn(RdbProcedures());
  c.m_RDB$PROCEDURE_PARAMETERS = ReadBuiltIn(RdbProcedureParameters());
  c.m_RDB$CHARACTER_SETS = ReadBuiltIn(RdbCharacterSets());
  c.m_RDB$COLLATIONS = ReadBuiltIn(RdbCollations());
  c.m_RDB$EXCEPTIONS = ReadBuiltIn(RdbExceptions());
  c.m_RDB$ROLES = ReadBuiltIn(RdbRoles());
  c.Index();
  // With RDB$RELATIONS whole, a relation with pages but no row of its own
  // was dropped: its freed pages still carry its id.
  if (relationPages_.RelationsDamaged()) RestoreLostRelations(c, relationPages_.UserRelationsWithPages(), context_);
  c.m_RDB$PACKAGES = ReadNamed(RdbPackages());
  c.m_RDB$AUTH_MAPPING = ReadNamed(RdbAuthMapping());
  c.m_RDB$PUBLICATIONS = ReadNamed(RdbPublications());
  c.m_RDB$PUBLICATION_TABLES = ReadNamed(RdbPublicationTables());
  context_.log.Info("OpenAllSystemTables() done!");
  if (lowLevel) relationPages_.ReadLowLevel();
}
