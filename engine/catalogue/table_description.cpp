// What the catalogue holds about a user relation: name, columns with their
// domains' types, record formats and data pages.
#include "catalogue/database.h"

#include <algorithm>
#include <set>

#include "catalogue/array_columns.h"
#include "catalogue/format_columns.h"
#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/pointer_page_chain.h"
#include "records/field_type.h"

namespace {


// A relation whose current format is lost from RDB$FORMATS still has its
// columns: the format is laid out from them. Records of older lost formats
// stay unreadable.
void DeriveLostCurrentFormat(int16_t current, TableInfo& table, const ReadContext& context) {
  if (current <= 0 || table.fields.empty()) return;
  for (const RecordFormat& format : table.formats)
    if (format.number == current) return;
  context.log.ErrorFormat("CRdbFORMATS::GetTableFormat (%s): format %d is lost; laid out from the columns",
                          table.name.c_str(), current);
  table.formats.push_back(DeriveRecordFormat(table.fields, static_cast<uint16_t>(current), context.ods));
}

}  // namespace

void CDatabase::DescribeDomain(FieldDescriptor& field) const {
  const CRdbFIELDS* domain = catalogue_.Domain(field.source);
  if (domain == nullptr) {
    context_.log.ErrorFormat("Error, where is no specified field (%s) in the RDB$FIELDS", field.source.c_str());
    return;
  }
  // Files from before SQL may keep the BLR alone.
  field.computed = !domain->RDB$COMPUTED_SOURCE.isNull || !domain->RDB$COMPUTED_BLR.isNull;
  field.scale = domain->RDB$FIELD_SCALE;
  field.precision = domain->RDB$FIELD_PRECISION;
  if (-field.scale > field.precision) field.precision = static_cast<int16_t>(field.precision - field.scale);
  field.fieldType = static_cast<uint16_t>(domain->RDB$FIELD_TYPE);
  if (field.fieldType == field_type::kBlob) {
    field.length = static_cast<uint16_t>(domain->RDB$SEGMENT_LENGTH);
    field.characterLength = 8;
  } else {
    field.length = static_cast<uint16_t>(domain->RDB$FIELD_LENGTH);
    field.characterLength = static_cast<uint16_t>(domain->RDB$CHARACTER_LENGTH);
    if (field.characterLength == 0) field.characterLength = field.length;
  }
  field.subType = domain->RDB$FIELD_SUB_TYPE;
  // An array column's record holds the array's id, whatever its elements are.
  field.isArray = domain->RDB$DIMENSIONS > 0;
  field.sqlType = SqlTypeOf(field.fieldType, field.subType, context_.ods);
}

std::vector<FieldDescriptor> CDatabase::Columns(const std::string& relationName) const {
  std::vector<FieldDescriptor> fields;
  const auto rows = catalogue_.RelationFields(relationName);
  if (rows.empty()) context_.log.Error("Error, there is no specified field in the RDB$RELATION_FIELDS");
  for (const CRdbRELATION_FIELDS* row : rows) {
    FieldDescriptor& field = fields.emplace_back();
    field.name = row->RDB$FIELD_NAME;
    field.source = row->RDB$FIELD_SOURCE;
    field.position = static_cast<uint16_t>(row->RDB$FIELD_POSITION);
    field.fieldId = static_cast<uint16_t>(row->RDB$FIELD_ID);
    field.notNull = row->RDB$NULL_FLAG != 0;
    field.defaultSource = row->RDB$DEFAULT_SOURCE.Text();
    field.defaultBlr = row->RDB$DEFAULT_VALUE.bytes;
    field.collationId = row->RDB$COLLATION_ID;
    field.identitySequence = row->RDB$GENERATOR_NAME;
    field.identityAlways = !field.identitySequence.empty() && row->RDB$IDENTITY_TYPE == 0;
    DescribeDomain(field);
  }
  // The columns' order is their positions', not the order their rows are
  // stored in: a restore by gbak stores them in an order of its own.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const FieldDescriptor& a, const FieldDescriptor& b) { return a.position < b.position; });
  return fields;
}

std::vector<RecordFormat> CDatabase::Formats(uint16_t relationId) const {
  std::vector<RecordFormat> formats;
  for (const CRdbFORMATS* row : catalogue_.Formats(static_cast<int16_t>(relationId))) {
    // A format whose descriptor blob is lost lays out nothing; where it is
    // the current one, the columns lay it out again.
    if (row->RDB$DESCRIPTOR.bytes.empty()) {
      context_.log.ErrorFormat("Relation %u: the descriptor of format %d is lost", static_cast<unsigned>(relationId),
                               row->RDB$FORMAT);
      continue;
    }
    RecordFormat& format = formats.emplace_back();
    format.number = static_cast<uint16_t>(row->RDB$FORMAT);
    const std::string& descriptor = row->RDB$DESCRIPTOR.bytes;
    format.items = ParseFormatDescriptor(
        ByteView(reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size()), context_.ods);
    format.length = RecordLength(format.items);
  }
  return formats;
}

void CDatabase::ListPages(uint16_t relationId, TableInfo& table) const {
  PointerPageChain chain(pages_, relationId);
  bool first = true;
  for (const CRdbPAGES* row : catalogue_.Pages(static_cast<int16_t>(relationId))) {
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
    if (table.systemFlag == 0) FillLostPointerPages(table.name, relationId, chain);
    table.pages = chain.Build();
    table.lostPointerPages = static_cast<uint32_t>(chain.UnvouchedLosses(LostPagesUnplaced()));
    return;
  }
  if (!lowLevel_ && ChainScannedPointerPages(relationId, table, chain)) return;
  if (!lowLevel_) {
    context_.log.ErrorFormat("Table %s has no pointer page in RDB$PAGES; its data pages come from the page scan",
                             table.name.c_str());
    // Every table has a first pointer page from its creation on: the scan
    // meeting none of them, and no data page either, means they are lost
    // together.
    if (ScannedDataPages().PointerPagesOf(relationId).empty() && ScannedDataPages().Find(relationId) == nullptr) {
      table.lostPointerPages = 1;
    }
  }
  // Taken even when RDB$PAGES has lost the relation's rows: the table still
  // opens from the scanned pages.
  if (const DataPageEntry* scanned = ScannedDataPages().Find(relationId)) {
    table.pages = BuildScannedPageList(*scanned, pages_.PageSize());
  }
}

// Where RDB$PAGES lost the rows that name a table's pointer pages, the
// pointer pages the scan met still list its data pages, so that a data page
// lost among them is counted, not passed over unseen. Taken only when they
// make one chain, one page a sequence (a dropped relation's freed pointer
// pages may carry the same id); a sequence missing in between is a lost
// pointer page whose data pages the scan fills in. False, with nothing
// taken, when they make none.
bool CDatabase::ChainScannedPointerPages(uint16_t relationId, TableInfo& table, PointerPageChain& chain) const {
  std::vector<DataPageRef> found = ScannedDataPages().PointerPagesOf(relationId);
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
  if (table.systemFlag == 0) FillLostPointerPages(table.name, relationId, chain);
  table.pages = chain.Build();
  table.lostPointerPages = static_cast<uint32_t>(chain.UnvouchedLosses(LostPagesUnplaced()));
  return true;
}

bool CDatabase::LostPagesUnplaced() const {
  const std::vector<uint32_t>& lost = DataPages().Foreign().lostInUse;
  if (lost.empty()) return false;
  std::set<uint32_t> named;
  for (const CRdbPAGES& row : catalogue_.m_RDB$PAGES) named.insert(static_cast<uint32_t>(row.RDB$PAGE_NUMBER));
  return std::any_of(lost.begin(), lost.end(), [&](uint32_t page) { return named.count(page) == 0; });
}

// A table does not lose its rows with a pointer page: the file scan finds
// the data pages that page listed.
void CDatabase::FillLostPointerPages(const std::string& name, uint16_t relationId, PointerPageChain& chain) const {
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

std::optional<TableInfo> CDatabase::DescribeTable(uint16_t relationId) const {
  const CRdbRELATIONS* relation = catalogue_.Relation(static_cast<int16_t>(relationId));
  if (relation == nullptr) return std::nullopt;
  TableInfo table;
  table.name = relation->RDB$RELATION_NAME;
  context_.log.InfoFormat("Table name is %s", table.name.c_str());
  table.relationId = relationId;
  table.systemFlag = relation->RDB$SYSTEM_FLAG;
  table.fields = Columns(table.name);
  table.formats = Formats(relationId);
  DeriveLostCurrentFormat(relation->RDB$FORMAT, table, context_);
  CompleteColumnsFromFormat(table, relation->RDB$FORMAT, catalogue_, context_);
  ListPages(relationId, table);
  TypeArrayColumnsFromValues(table, pages_, Inventory(), catalogue_, context_);
  return table;
}

std::unique_ptr<CTable> CDatabase::OpenTable(uint16_t relationId, StreamContent content) const {
  std::optional<TableInfo> table = DescribeTable(relationId);
  if (!table) {
    context_.log.ErrorFormat("Error opening table %d", relationId);
    return nullptr;
  }
  // A user table's pages come from the file scan where its pointer pages are
  // lost, so a lost first pointer page must not cost the whole table. A
  // relation without pages (a view, say) still needs its pointer page.
  const bool scannedPages = table->systemFlag == 0 && !table->pages.empty();
  if (pages_.CheckPageType(table->firstPointerPage, layout::kPointerPageType) != PageCheck::kOfType &&
      !scannedPages && !HasNoRowsOnDisk(*table)) {
    return nullptr;
  }
  return std::make_unique<CTable>(pages_, std::move(*table), context_, Inventory(), content);
}

// A table that never stored a row has no data page for the scan to find,
// and is still a table to define when its pointer page is lost: RDB$PAGES
// naming that page says it is one, and where RDB$PAGES lost the row,
// nothing but the views' own rows tells it from a view.
bool CDatabase::HasNoRowsOnDisk(const TableInfo& table) const {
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
