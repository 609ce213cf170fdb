/*
 * Opens RDB$PACKAGES through the file's own catalogue and reads its rows. OpenFromCatalogue finds
 * the relation id by name, then the field layout, then the first pointer page, and returns null as
 * soon as one is missing, since the constructor needs all three. The constructor resolves the
 * optional fields against the opened layout's names; after that ReadRow copies the name and system
 * flag into the row, while the two sources are reached through their accessors.
 */
#include "catalogue/packages_table.h"

#include "catalogue/catalogue_layout.h"
#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"

namespace {

constexpr const char* kRelationName = "RDB$PACKAGES";
// Positions counted from 0 in stored order, the same ones RdbRelations gives RDB$RELATION_ID and
// RDB$RELATION_NAME.
constexpr uint32_t kRelationIdField = 3;
constexpr uint32_t kRelationNameField = 8;

// The fields name the layout's texts, which must outlive the table's
// construction.
std::vector<BuiltInField> AsBuiltInFields(const std::vector<CatalogueField>& layout) {
  std::vector<BuiltInField> fields;
  for (const CatalogueField& field : layout) {
    fields.push_back({field.name.c_str(), field.fieldType, field.subType, field.length});
  }
  return fields;
}

}  // namespace

CRdbPACKAGES::CRdbPACKAGES(uint16_t relationId, uint32_t firstPointerPage, const std::vector<BuiltInField>& fields)
    : CSysTable(kRelationName, relationId, firstPointerPage, fields) {
  for (OptionalField* field : {&packageName_, &headerSource_, &bodySource_, &systemFlag_}) field->Resolve(*this);
}

std::unique_ptr<CRdbPACKAGES> CRdbPACKAGES::OpenFromCatalogue(CDatabase& database) {
  CRdbRELATIONS& relations = database.m_RDB$RELATIONS;
  int16_t relationId = 0;
  // A negative id is refused because the casts to uint16_t below would turn -1 into 65535.
  if (relations.FindRecord(kRelationNameField, kRelationName, true) != 0 ||
      relations.GetFieldValue(kRelationIdField, &relationId, sizeof relationId) != 0 || relationId < 0) {
    return nullptr;
  }
  const std::vector<CatalogueField> layout = CatalogueLayout(database, kRelationName);
  if (layout.empty()) return nullptr;
  // The first pointer page must be known before the table opens; a
  // relation that never stored a row may have none.
  TableInfo pages;
  if (database.m_RDB$PAGES.GetTableBlks(static_cast<uint16_t>(relationId), pages) == kCancelled) return nullptr;
  if (pages.firstPointerPage == 0) return nullptr;
  auto table = std::make_unique<CRdbPACKAGES>(static_cast<uint16_t>(relationId), pages.firstPointerPage,
                                              AsBuiltInFields(layout));
  const int32_t opened = table->Open(&database);
  if (opened != 0) {
    Log().ErrorFormat("%s cannot be read: %d", kRelationName, opened);
    return nullptr;
  }
  return table;
}

int32_t CRdbPACKAGES::ReadRow() {
  packageName_.Read(*this, RDB$PACKAGE_NAME);
  systemFlag_.Read(*this, RDB$SYSTEM_FLAG);
  return 0;
}
