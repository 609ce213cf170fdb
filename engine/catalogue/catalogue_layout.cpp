#include "catalogue/catalogue_layout.h"

#include <algorithm>
#include <string_view>

#include "catalogue/find_by_name.h"
#include "database/database.h"
#include "logger/logger.h"
#include "records/sql_type.h"
#include "run/run_state.h"

namespace {

// The record reader places values after one 32-bit word of null flags.
constexpr size_t kMaxFields = 32;
// Longer texts than any catalogue field; a bigger length is damage.
constexpr int16_t kMaxTextLength = 32765;
constexpr uint16_t kBlobIdLength = 8;

struct ListedField {
  int16_t fieldId;
  std::string name;
  std::string source;
};

bool HasKnownWidth(uint16_t fieldType) {
  switch (fieldType) {
    case field_type::kSmallint:
    case field_type::kInteger:
    case field_type::kInt64:
    case field_type::kFloat:
    case field_type::kDouble:
    case field_type::kDate:
    case field_type::kTime:
    case field_type::kTimestamp:
    case field_type::kBlob:
    case field_type::kChar:
    case field_type::kVarchar:
    case field_type::kBoolean:
    case field_type::kFirebirdBoolean:
      return true;
    default:
      return false;
  }
}

// The relation's RDB$RELATION_FIELDS rows; false when cancelled.
bool ListFields(CDatabase& database, const char* relationName, std::vector<ListedField>& listed) {
  CRdbRELATION_FIELDS& rows = database.m_RDB$RELATION_FIELDS;
  for (rows.FirstRow(); !rows.AtEnd(); rows.NextRow()) {
    if (TheRunState().IsCancelled()) return false;
    if (std::string_view(rows.RDB$RELATION_NAME) != relationName) continue;
    listed.push_back({rows.RDB$FIELD_ID, rows.RDB$FIELD_NAME, rows.RDB$FIELD_SOURCE});
    if (listed.size() > kMaxFields) return true;
  }
  return true;
}

// The field's type from its domain; false when the domain is missing or its
// type cannot be placed in a record.
bool TypeFromDomain(CDatabase& database, const ListedField& listed, CatalogueField& field) {
  CRdbFIELDS& domains = database.m_RDB$FIELDS;
  if (FindByName(domains, listed.source.c_str()) < 0) return false;
  const auto type = static_cast<uint16_t>(domains.RDB$FIELD_TYPE);
  if (!HasKnownWidth(type)) return false;
  field.name = listed.name;
  field.fieldType = type;
  field.subType = domains.RDB$FIELD_SUB_TYPE;
  field.length = kBlobIdLength;
  if (type == field_type::kChar || type == field_type::kVarchar) {
    if (domains.RDB$FIELD_LENGTH <= 0 || domains.RDB$FIELD_LENGTH > kMaxTextLength) return false;
    field.length = static_cast<uint16_t>(domains.RDB$FIELD_LENGTH);
  }
  return true;
}

bool SameField(const FieldDescriptor& builtIn, const CatalogueField& listed) {
  FieldDescriptor probe{};
  probe.fieldType = listed.fieldType;
  probe.length = listed.length;
  return listed.name == builtIn.name && FieldByteSize(probe) == FieldByteSize(builtIn) &&
         (listed.fieldType == field_type::kVarchar) == (builtIn.fieldType == field_type::kVarchar);
}

void SetField(FieldDescriptor& field, const CatalogueField& listed, size_t fieldId) {
  MakeField(field, listed.name.c_str(), 0, listed.fieldType, listed.subType, listed.length);
  field.fieldId = static_cast<uint16_t>(fieldId);
  SetSqlType(field);
}

}  // namespace

std::vector<CatalogueField> CatalogueLayout(CDatabase& database, const char* relationName) {
  std::vector<ListedField> listed;
  if (!ListFields(database, relationName, listed) || listed.size() > kMaxFields) return {};
  std::vector<CatalogueField> layout(listed.size());
  std::vector<bool> placed(listed.size(), false);
  for (const ListedField& field : listed) {
    if (TheRunState().IsCancelled()) return {};
    const auto id = static_cast<size_t>(field.fieldId);
    if (field.fieldId < 0 || id >= listed.size() || placed[id]) {
      Log().ErrorFormat("No usable layout of %s in the catalogue: field id %d", relationName, field.fieldId);
      return {};
    }
    if (!TypeFromDomain(database, field, layout[id])) {
      Log().ErrorFormat("No usable layout of %s in the catalogue: domain of %s", relationName, field.name.c_str());
      return {};
    }
    placed[id] = true;
  }
  return layout;
}

void ExtendBuiltInLayout(CSysTable& table, const std::vector<CatalogueField>& layout) {
  std::vector<FieldDescriptor>& fields = table.Info().fields;
  const size_t builtIn = fields.size();
  if (layout.size() <= builtIn) return;
  for (size_t i = 0; i < builtIn; ++i) {
    if (!SameField(fields[i], layout[i])) {
      Log().ErrorFormat("The catalogue's layout of %s differs from the built-in one at %s; not extended",
                        table.Name(), fields[i].name);
      return;
    }
  }
  fields.resize(layout.size());
  for (size_t i = builtIn; i < layout.size(); ++i) SetField(fields[i], layout[i], i);
  ComputeFieldOffsets(fields.data(), static_cast<uint16_t>(fields.size()));
}

void ExtendSystemLayouts(CDatabase& database) {
  CSysTable* const tables[] = {&database.m_RDB$FUNCTIONS, &database.m_RDB$FUNCTION_ARGUMENTS,
                               &database.m_RDB$PROCEDURES, &database.m_RDB$PROCEDURE_PARAMETERS};
  for (CSysTable* table : tables) {
    if (TheRunState().IsCancelled()) return;
    ExtendBuiltInLayout(*table, CatalogueLayout(database, table->Name()));
  }
  database.m_RDB$FUNCTIONS.ResolveOptionalFields();
  database.m_RDB$FUNCTION_ARGUMENTS.ResolveOptionalFields();
  database.m_RDB$PROCEDURES.ResolveOptionalFields();
  database.m_RDB$PROCEDURE_PARAMETERS.ResolveOptionalFields();
}
