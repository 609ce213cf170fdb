// What the catalogue holds about a user relation: name, columns with their
// domains' types, record formats and data pages.
#include "catalogue/database.h"

#include <algorithm>

#include "catalogue/array_columns.h"
#include "catalogue/format_columns.h"
#include "catalogue/generator_values.h"
#include "catalogue/system_relation.h"
#include "logger/logger.h"
#include "pages/engine_error.h"
#include "pages/page_layout.h"
#include "records/field_type.h"

namespace {

// A relation whose current format is lost from RDB$FORMATS still has its
// columns: the format is laid out from them. Records of older lost formats
// stay unreadable. The server's own relations never have their formats
// there, so theirs is no loss: Firebird 5 counts RDB$INDICES at format 1,
// for its index conditions.
void DeriveLostCurrentFormat(int16_t current, TableInfo& table, const ReadContext& context) {
  if (current <= 0 || table.fields.empty()) return;
  for (const RecordFormat& format : table.formats)
    if (format.number == current) return;
  if (table.relationId < layout::kFirstUserRelation)
    context.log.InfoFormat("%s: format %d is the server's own; laid out from the columns", table.name.c_str(),
                           current);
  else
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
  relationPages_.FindTablePages(table);
  TypeArrayColumnsFromValues(table, pages_, Inventory(), catalogue_, context_);
  return table;
}

// The description of a table whose rows can be read, or that is defined
// without rows; nothing, logged, when it cannot be opened.
std::optional<TableInfo> CDatabase::DescribeOpening(uint16_t relationId) const {
  std::optional<TableInfo> table = DescribeTable(relationId);
  if (!table) {
    context_.log.ErrorFormat("Error opening table %d", relationId);
    return std::nullopt;
  }
  if (!relationPages_.Opens(*table)) return std::nullopt;
  return table;
}

std::unique_ptr<CTable> CDatabase::OpenTable(uint16_t relationId, StreamContent content) const {
  std::optional<TableInfo> table = DescribeOpening(relationId);
  if (!table) return nullptr;
  return Rows().Open(std::move(*table), content);
}

// The relations of the data page index first, then the user relations of
// the catalogue that have no data page: their definitions still come back.
// Otherwise every relation of RDB$RELATIONS but RDB$PAGES, each id once:
// where two rows share one, the first row's is the relation the pages hold.
std::vector<uint16_t> CDatabase::TableOrder() const {
  std::vector<uint16_t> order;
  if (IsLowLevel()) {
    for (const DataPageEntry& entry : DataPages().Entries()) order.push_back(static_cast<uint16_t>(entry.relationId));
    for (const CRdbRELATIONS& relation : catalogue_.m_RDB$RELATIONS) {
      if (relation.RDB$RELATION_ID >= layout::kFirstUserRelation &&
          DataPages().Find(static_cast<uint16_t>(relation.RDB$RELATION_ID)) == nullptr) {
        order.push_back(static_cast<uint16_t>(relation.RDB$RELATION_ID));
      }
    }
    return order;
  }
  for (const CRdbRELATIONS& relation : catalogue_.m_RDB$RELATIONS) {
    if (catalogue_.Relation(relation.RDB$RELATION_ID) != &relation || relation.RDB$RELATION_ID == 0) continue;
    order.push_back(static_cast<uint16_t>(relation.RDB$RELATION_ID));
  }
  return order;
}

DatabaseDescription CDatabase::Describe() const {
  DatabaseDescription description{.catalogue = catalogue_,
                                  .tables = {},
                                  .lowLevel = IsLowLevel(),
                                  .losses = catalogueLosses_,
                                  .generatorValues = ReadGeneratorValues(catalogue_, pages_, context_.ods)};
  for (uint16_t relationId : TableOrder()) {
    context_.cancel.ThrowIfSet();
    if (!IsLowLevel()) {
      context_.log.InfoFormat("Found table with ID = %X. Trying to open", static_cast<unsigned>(relationId));
    }
    // One table whose description fails on damage costs only itself.
    const auto lost = [&](const char* why) {
      context_.log.ErrorFormat("Error describing table %d: %s", relationId, why);
      const CRdbRELATIONS* relation = catalogue_.Relation(static_cast<int16_t>(relationId));
      if (relation == nullptr || relation->RDB$SYSTEM_FLAG == 0) ++description.tablesNotDescribed;
    };
    std::optional<TableInfo> table;
    try {
      table = DescribeOpening(relationId);
    } catch (const EngineError& error) {
      if (error.EndsRun()) throw;
      lost(error.what());
    } catch (const std::exception& error) {
      lost(error.what());
    }
    if (table && table->systemFlag == 0) description.tables.push_back(std::move(*table));
  }
  return description;
}
