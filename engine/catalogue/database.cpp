// Opening the damaged database and decoding its catalogue. RDB$PAGES is found
// from its fixed first pointer page and the chain of pointer pages after it;
// every other system relation through the RDB$PAGES rows of its relation id.
// Where those are lost, the page scan finds the data pages by their ids.
#include "catalogue/database.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "catalogue/catalogue_layout.h"
#include "catalogue/lost_relations.h"
#include "catalogue/relation_reader.h"
#include "logger/logger.h"
#include "pages/inventory_page_scan.h"
#include "pages/page_layout.h"

namespace {

constexpr int16_t kPointerPageRow = 4;
constexpr int16_t kInventoryPageRow = 3;
constexpr int16_t kRdbPagesRelation = 0;
constexpr int16_t kFirstUserRelation = 128;


// Whether scanned data pages hold every position of their relation from the
// first to the last exactly once: a lost page in between leaves a gap.
bool WithoutGaps(const DataPageEntry* scanned) {
  if (scanned == nullptr) return false;
  std::vector<uint32_t> sequences;
  for (const DataPageRef& page : scanned->pages) sequences.push_back(page.sequence);
  std::sort(sequences.begin(), sequences.end());
  for (size_t i = 0; i < sequences.size(); ++i) {
    if (sequences[i] != i) return false;
  }
  return true;
}

}  // namespace

CDatabase::CDatabase(const ReadContext& context) : context_(context), pages_(context.log) {}

bool CDatabase::OpenFiles(const std::string& path, ChainFilePaths paths, const DeltaChoice& delta) {
  return pages_.Open(path, context_.ods, context_.cancel, context_.pageSize, paths, delta);
}

bool CDatabase::Open(const std::string& path, bool lowLevel) {
  if (!OpenFiles(path)) return false;
  ReadCatalogue(lowLevel);
  return true;
}

std::vector<PageListEntry> CDatabase::PagesOfRdbPages() const {
  // The chain of next pointer pages may be turned into a loop by damage.
  PageListBuilder list;
  std::vector<uint8_t> page(pages_.PageSize());
  const ByteView view(page.data(), page.size());
  std::unordered_set<uint32_t> seen;
  for (uint32_t number = RdbPages().firstPointerPage; seen.insert(number).second;) {
    context_.cancel.ThrowIfSet();
    if (!pages_.ReadPage(number, page.data()) || view.U8(layout::kPageTypeOffset) != layout::kPointerPageType) break;
    list.AppendPointerPage(view);
    number = view.U32(layout::kPointerNextOffset);
    if (number == 0) break;
  }
  return list.Build(pages_.PageSize());
}

std::optional<std::vector<PageListEntry>> CDatabase::SystemRelationPages(const char* name, uint16_t relationId,
                                                                         uint32_t firstPointerPage) const {
  const PageCheck first = pages_.CheckPageType(firstPointerPage, layout::kPointerPageType);
  if (first == PageCheck::kReadFailed) context_.log.ErrorFormat("Can`t read system table %s!", name);
  if (first == PageCheck::kOtherType) {
    context_.log.ErrorFormat("%s: page %u is not its pointer page", name, firstPointerPage);
  }
  if (relationId == RdbPages().relationId) {
    if (first == PageCheck::kOfType) {
      std::vector<PageListEntry> entries = PagesOfRdbPages();
      rdbPagesDamaged_ = !AllDataPagesOf(relationId, entries);
      if (rdbPagesDamaged_) context_.log.Error("RDB$PAGES: some of its data pages are lost, and their rows with them");
      return entries;
    }
    rdbPagesDamaged_ = true;
    return ScannedRelationPages(name, relationId);
  }

  PointerPageChain chain(pages_, relationId);
  bool listed = false;
  for (const CRdbPAGES* row : catalogue_.Pages(static_cast<int16_t>(relationId))) {
    context_.cancel.ThrowIfSet();
    if (row->RDB$PAGE_TYPE != kPointerPageRow) continue;
    chain.Append(static_cast<uint32_t>(row->RDB$PAGE_NUMBER), static_cast<uint32_t>(row->RDB$PAGE_SEQUENCE));
    listed = true;
  }
  const bool relations = relationId == RdbRelations().relationId;
  if (!listed) {
    context_.log.ErrorFormat("Table %s was not founded in RDB$PAGES", name);
    if (relations) relationsDamaged_ = !rdbPagesDamaged_ || !WithoutGaps(ScannedDataPages().Find(relationId));
    if (!rdbPagesDamaged_) return std::nullopt;
    return ScannedRelationPages(name, relationId);
  }
  FillLostPointerPages(name, relationId, chain);
  std::vector<PageListEntry> entries = chain.Build();
  if (relations) relationsDamaged_ = !chain.Lost().empty() || !AllDataPagesOf(relationId, entries);
  if (entries.empty()) context_.log.ErrorFormat("%s has no data pages", name);
  return entries;
}

bool CDatabase::AllDataPagesOf(uint16_t relationId, const std::vector<PageListEntry>& entries) const {
  std::vector<uint8_t> page(pages_.PageSize());
  const ByteView view(page.data(), page.size());
  return std::all_of(entries.begin(), entries.end(), [&](const PageListEntry& entry) {
    return pages_.ReadPage(entry.page, page.data()) && view.U8(layout::kPageTypeOffset) == layout::kDataPageType &&
           view.U16(layout::kDataRelationOffset) == relationId;
  });
}

// Where RDB$PAGES cannot name a relation's pointer pages, the data pages
// that carry its id are all there is to go by.
std::optional<std::vector<PageListEntry>> CDatabase::ScannedRelationPages(const char* name,
                                                                          uint16_t relationId) const {
  const DataPageEntry* scanned = ScannedDataPages().Find(relationId);
  if (scanned == nullptr) {
    context_.log.ErrorFormat("%s: the page scan found none of its data pages; its rows are lost", name);
    return std::nullopt;
  }
  context_.log.ErrorFormat("%s: its pointer pages are lost; its %zu data pages were found by the page scan", name,
                           scanned->pages.size());
  return BuildScannedPageList(*scanned, pages_.PageSize());
}

template <typename Row>
std::vector<Row> CDatabase::ReadRelation(const SystemRelation<Row>& relation, const std::vector<LayoutField>& layout,
                                         uint32_t firstPointerPage) const {
  const auto pages = SystemRelationPages(relation.name, relation.relationId, firstPointerPage);
  if (!pages) {
    // A relation without data pages has none for the scan to find; one whose
    // pointer page lies past the end of the files lost its pages with it.
    if (pages_.CheckPageType(firstPointerPage, layout::kPointerPageType) == PageCheck::kReadFailed) {
      ++lostCatalogueRelations_;
    }
    return {};
  }
  RelationReader<Row> reader(relation, layout, pages_, context_, Inventory());
  std::vector<Row> rows = reader.Read(*pages);
  unreadCatalogueRecords_ += reader.UnreadRecords();
  lostCatalogueBlobs_ += reader.LostBlobs();
  // A record of RDB$RELATIONS lost is a relation that may still have pages.
  if (relation.relationId == RdbRelations().relationId && reader.UnreadRecords() > 0) relationsDamaged_ = true;
  context_.log.InfoFormat("%s: %zu rows", relation.name, rows.size());
  return rows;
}

// The relation in its built-in layout, extended by the fields of newer
// versions where the file's own catalogue lays them out.
template <typename Row>
std::vector<Row> CDatabase::ReadBuiltIn(const SystemRelation<Row>& relation) const {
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
std::vector<Row> CDatabase::ReadNamed(const SystemRelation<Row>& named) const {
  const CRdbRELATIONS* relation = catalogue_.Relation(std::string_view(named.name));
  if (relation == nullptr || relation->RDB$RELATION_ID < 0) return {};
  const std::vector<LayoutField> layout = CatalogueLayout(catalogue_, named.name, context_.log);
  if (layout.empty()) return {};
  // A relation that never stored a row may have no pointer page.
  uint32_t firstPointerPage = 0;
  for (const CRdbPAGES* row : catalogue_.Pages(relation->RDB$RELATION_ID)) {
    if (row->RDB$PAGE_TYPE != kPointerPageRow) continue;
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
  for (const CRdbPAGES* row : catalogue_.Pages(kRdbPagesRelation)) {
    if (row->RDB$PAGE_TYPE == kInventoryPageRow && row->RDB$PAGE_SEQUENCE >= 0) {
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
  lowLevel_ = lowLevel;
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
  if (relationsDamaged_) RestoreLostRelations(c, UserRelationsWithPages(), context_);
  c.m_RDB$PACKAGES = ReadNamed(RdbPackages());
  c.m_RDB$AUTH_MAPPING = ReadNamed(RdbAuthMapping());
  c.m_RDB$PUBLICATIONS = ReadNamed(RdbPublications());
  c.m_RDB$PUBLICATION_TABLES = ReadNamed(RdbPublicationTables());
  context_.log.Info("OpenAllSystemTables() done!");
  if (lowLevel) ScannedDataPages();
}

// The user relations that pages are kept for: by RDB$PAGES, and where it
// lost rows, by the data pages that carry their ids.
std::set<uint16_t> CDatabase::UserRelationsWithPages() const {
  std::set<uint16_t> ids;
  for (const CRdbPAGES& row : catalogue_.m_RDB$PAGES) {
    if (row.RDB$PAGE_TYPE == kPointerPageRow && row.RDB$RELATION_ID >= kFirstUserRelation) {
      ids.insert(static_cast<uint16_t>(row.RDB$RELATION_ID));
    }
  }
  if (!rdbPagesDamaged_) return ids;
  for (const DataPageEntry& entry : ScannedDataPages().Entries()) {
    if (entry.relationId >= kFirstUserRelation && entry.relationId <= 0x7FFF) {
      ids.insert(static_cast<uint16_t>(entry.relationId));
    }
  }
  return ids;
}

const DataPageIndex& CDatabase::DataPages() const {
  static const DataPageIndex kNoScan;
  return dataPages_ ? *dataPages_ : kNoScan;
}

// The scan reads the whole file: once a run, and only when something needs it.
const DataPageIndex& CDatabase::ScannedDataPages() const {
  if (!dataPages_) dataPages_ = ScanDataPages(pages_, context_.ods, context_.cancel, context_.log);
  return *dataPages_;
}
