#include "catalogue/relation_pages.h"

#include <algorithm>

#include "catalogue/system_relation.h"
#include "logger/logger.h"
#include "pages/page_layout.h"

namespace {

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

RelationPages::RelationPages(const PageReader& pages, const ReadContext& context, const Catalogue& catalogue)
    : pages_(pages), context_(context), catalogue_(catalogue) {}

std::vector<PageListEntry> RelationPages::PagesOfRdbPages() const {
  PointerPageChain chain(pages_, RdbPages().relationId);
  chain.AppendLinked(RdbPages().firstPointerPage, context_.cancel);
  return chain.Build();
}

SystemPages RelationPages::OfSystemRelation(const char* name, uint16_t relationId, uint32_t firstPointerPage) const {
  const PageCheck first = pages_.CheckPageType(firstPointerPage, layout::kPointerPageType);
  if (first == PageCheck::kReadFailed) context_.log.ErrorFormat("Can`t read system table %s!", name);
  if (first == PageCheck::kOtherType) {
    context_.log.ErrorFormat("%s: page %u is not its pointer page", name, firstPointerPage);
  }
  if (relationId == RdbPages().relationId) {
    if (first == PageCheck::kOfType) return {.pages = PagesOfRdbPages(), .fromPointerPages = true};
    return {.pages = ScannedRelationPages(name, relationId)};
  }

  PointerPageChain chain(pages_, relationId);
  bool listed = false;
  for (const CRdbPAGES* row : catalogue_.Pages(static_cast<int16_t>(relationId))) {
    context_.cancel.ThrowIfSet();
    if (row->RDB$PAGE_TYPE != layout::kPointerPageType) continue;
    chain.Append(static_cast<uint32_t>(row->RDB$PAGE_NUMBER), static_cast<uint32_t>(row->RDB$PAGE_SEQUENCE));
    listed = true;
  }
  if (!listed) {
    context_.log.ErrorFormat("Table %s was not founded in RDB$PAGES", name);
    if (!rdbPagesDamaged_) return {};
    return {.pages = ScannedRelationPages(name, relationId)};
  }
  FillLostPointerPages(name, relationId, chain);
  SystemPages found{.pages = chain.Build(), .fromPointerPages = true, .pointerPagesLost = !chain.Lost().empty()};
  if (found.pages->empty()) context_.log.ErrorFormat("%s has no data pages", name);
  return found;
}

std::optional<std::vector<PageListEntry>> RelationPages::ReadSystemRelation(const char* name, uint16_t relationId,
                                                                            uint32_t firstPointerPage) {
  SystemPages found = OfSystemRelation(name, relationId, firstPointerPage);
  if (relationId == RdbPages().relationId) {
    rdbPagesDamaged_ = !found.fromPointerPages || !AllDataPagesOf(relationId, *found.pages);
    if (found.fromPointerPages && rdbPagesDamaged_) {
      context_.log.Error("RDB$PAGES: some of its data pages are lost, and their rows with them");
    }
  } else if (relationId == RdbRelations().relationId) {
    relationsDamaged_ = found.fromPointerPages
                            ? found.pointerPagesLost || !AllDataPagesOf(relationId, *found.pages)
                            : !rdbPagesDamaged_ || !WithoutGaps(ScannedDataPages().Find(relationId));
  }
  return std::move(found.pages);
}

bool RelationPages::AllDataPagesOf(uint16_t relationId, const std::vector<PageListEntry>& entries) const {
  std::vector<uint8_t> page(pages_.PageSize());
  const ByteView view(page.data(), page.size());
  return std::all_of(entries.begin(), entries.end(), [&](const PageListEntry& entry) {
    return pages_.ReadPage(entry.page, page.data()) && view.U8(layout::kPageTypeOffset) == layout::kDataPageType &&
           view.U16(layout::kDataRelationOffset) == relationId;
  });
}

// Where RDB$PAGES cannot name a relation's pointer pages, the data pages
// that carry its id are all there is to go by.
std::optional<std::vector<PageListEntry>> RelationPages::ScannedRelationPages(const char* name,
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

std::set<uint16_t> RelationPages::UserRelationsWithPages() const {
  std::set<uint16_t> ids;
  for (const CRdbPAGES& row : catalogue_.m_RDB$PAGES) {
    if (row.RDB$PAGE_TYPE == layout::kPointerPageType && row.RDB$RELATION_ID >= layout::kFirstUserRelation) {
      ids.insert(static_cast<uint16_t>(row.RDB$RELATION_ID));
    }
  }
  if (!rdbPagesDamaged_) return ids;
  for (const DataPageEntry& entry : ScannedDataPages().Entries()) {
    if (entry.relationId >= layout::kFirstUserRelation && entry.relationId <= 0x7FFF) {
      ids.insert(static_cast<uint16_t>(entry.relationId));
    }
  }
  return ids;
}

void RelationPages::ReadLowLevel() {
  lowLevel_ = true;
  ScannedDataPages();
}

void RelationPages::FindTablePages(TableInfo& table) const {
  PointerPageChain chain(pages_, table.relationId);
  bool first = true;
  for (const CRdbPAGES* row : catalogue_.Pages(static_cast<int16_t>(table.relationId))) {
    context_.cancel.ThrowIfSet();
    if (row->RDB$PAGE_TYPE != layout::kPointerPageType) continue;
    const auto number = static_cast<uint32_t>(row->RDB$PAGE_NUMBER);
    if (first) {
      table.firstPointerPage = number;
      first = false;
      // The scan's pages replace whatever the pointer pages still say.
      if (lowLevel_) break;
    }
    chain.Append(number, static_cast<uint32_t>(row->RDB$PAGE_SEQUENCE));
  }
  // Without RDB$PAGES rows for it (where RDB$PAGES lost rows) the table is
  // read from the scan as in a low-level run.
  if (!lowLevel_ && (!first || !rdbPagesDamaged_)) {
    TakeChain(table, chain);
    return;
  }
  if (!lowLevel_ && ChainScannedPointerPages(table, chain)) return;
  if (!lowLevel_) {
    context_.log.ErrorFormat("Table %s has no pointer page in RDB$PAGES; its data pages come from the page scan",
                             table.name.c_str());
    // Every table has a first pointer page from its creation on: the scan
    // meeting none of them, and no data page either, means they are lost
    // together.
    if (ScannedDataPages().PointerPagesOf(table.relationId).empty() &&
        ScannedDataPages().Find(table.relationId) == nullptr) {
      table.lostPointerPages = 1;
    }
  }
  // Taken even when RDB$PAGES has lost the relation's rows: the table still
  // opens from the scanned pages.
  if (const DataPageEntry* scanned = ScannedDataPages().Find(table.relationId)) {
    table.pages = BuildScannedPageList(*scanned, pages_.PageSize());
  }
}

// A user table's pages are its pointer pages' with the scan's filling in
// where they are lost.
void RelationPages::TakeChain(TableInfo& table, PointerPageChain& chain) const {
  if (table.systemFlag == 0) FillLostPointerPages(table.name, table.relationId, chain);
  table.pages = chain.Build();
  table.lostPointerPages = static_cast<uint32_t>(chain.UnvouchedLosses(LostPagesUnplaced()));
}

// Where RDB$PAGES lost the rows that name a table's pointer pages, the
// pointer pages the scan met still list its data pages, so that a data page
// lost among them is counted, not passed over unseen. Taken only when they
// make one chain, one page a sequence (a dropped relation's freed pointer
// pages may carry the same id); a sequence missing in between is a lost
// pointer page whose data pages the scan fills in. False, with nothing
// taken, when they make none.
bool RelationPages::ChainScannedPointerPages(TableInfo& table, PointerPageChain& chain) const {
  std::vector<DataPageRef> found = ScannedDataPages().PointerPagesOf(table.relationId);
  if (found.empty()) return false;
  std::sort(found.begin(), found.end(), [](const DataPageRef& a, const DataPageRef& b) { return a.sequence < b.sequence; });
  for (size_t i = 0; i < found.size(); ++i) {
    if (found[i].sequence >= pages_.PagesOnDisk() || (i > 0 && found[i].sequence == found[i - 1].sequence)) return false;
  }
  context_.log.ErrorFormat("Table %s has no pointer page in RDB$PAGES; the page scan found %zu of its pointer pages",
                           table.name.c_str(), found.size());
  uint32_t next = 0;
  for (const DataPageRef& pointer : found) {
    while (next < pointer.sequence) chain.AppendMissing(next++);
    chain.Append(pointer.page, pointer.sequence);
    ++next;
  }
  std::vector<uint8_t> last(pages_.PageSize());
  if (!pages_.ReadPage(found.back().page, last.data()) ||
      ByteView(last.data(), last.size()).U32(layout::kPointerNextOffset) != 0) {
    chain.AppendMissing(next);
  }
  table.firstPointerPage = found.front().page;
  TakeChain(table, chain);
  return true;
}

// The page scan, where it ran, met pages in use that read as no page and
// that RDB$PAGES does not name (as it names pointer pages): data pages,
// blob or index pages, of no relation that can be told.
bool RelationPages::LostPagesUnplaced() const {
  const std::vector<uint32_t>& lost = DataPages().Foreign().lostInUse;
  if (lost.empty()) return false;
  std::set<uint32_t> named;
  for (const CRdbPAGES& row : catalogue_.m_RDB$PAGES) named.insert(static_cast<uint32_t>(row.RDB$PAGE_NUMBER));
  return std::any_of(lost.begin(), lost.end(), [&](uint32_t page) { return named.count(page) == 0; });
}

// A table does not lose its rows with a pointer page: the file scan finds
// the data pages that page listed.
void RelationPages::FillLostPointerPages(const std::string& name, uint16_t relationId, PointerPageChain& chain) const {
  for (const LostPointerPage& lost : chain.Lost()) {
    context_.log.ErrorFormat("Table %s: pointer page %u (sequence %u) is lost, %s", name.c_str(), lost.page,
                             lost.sequence, FaultText(lost.fault));
  }
  if (chain.Lost().empty()) return;
  const DataPageEntry* scanned = ScannedDataPages().Find(relationId);
  const size_t filled = scanned != nullptr ? chain.FillLost(*scanned) : 0;
  context_.log.InfoFormat("Table %s: the page scan filled in %zu data pages of its lost pointer pages", name.c_str(),
                          filled);
}

// A user table's pages come from the file scan where its pointer pages are
// lost, so a lost first pointer page must not cost the whole table.
bool RelationPages::Opens(const TableInfo& table) const {
  const bool scannedPages = table.systemFlag == 0 && !table.pages.empty();
  return pages_.CheckPageType(table.firstPointerPage, layout::kPointerPageType) == PageCheck::kOfType ||
         scannedPages || HasNoRowsOnDisk(table);
}

// A table that never stored a row has no data page for the scan to find,
// and is still a table to define when its pointer page is lost: RDB$PAGES
// naming that page says it is one, and where RDB$PAGES lost the row,
// nothing but the views' own rows tells it from a view.
bool RelationPages::HasNoRowsOnDisk(const TableInfo& table) const {
  if (table.systemFlag != 0 || (table.firstPointerPage == 0 && !rdbPagesDamaged_)) return false;
  const CRdbRELATIONS* relation = catalogue_.Relation(static_cast<int16_t>(table.relationId));
  if (relation == nullptr || !relation->RDB$VIEW_SOURCE.isNull) return false;
  for (const CRdbVIEW_RELATIONS& view : catalogue_.m_RDB$VIEW_RELATIONS) {
    if (view.RDB$VIEW_NAME == relation->RDB$RELATION_NAME) return false;
  }
  context_.log.ErrorFormat("Table %s: its pointer page is lost and the page scan found no data page of it; defined "
                           "without rows",
                           table.name.c_str());
  return true;
}

const DataPageIndex& RelationPages::DataPages() const {
  static const DataPageIndex kNoScan;
  return dataPages_ ? *dataPages_ : kNoScan;
}

const DataPageIndex& RelationPages::ScannedDataPages() const {
  if (!dataPages_) dataPages_ = ScanDataPages(pages_, context_.ods, context_.cancel, context_.log);
  return *dataPages_;
}
