/*
 * Rebuilds a system relation's field list from the file's own catalogue rows and vets it before
 * records are read by it. CatalogueLayout puts each field at the index of its field id, with the
 * type its domain gives, and drops the whole relation at the first field it cannot place.
 * ExtendedLayout then takes such a list only as a longer continuation of the built-in layout. Bad
 * catalogue data thus leads to a fallback, an empty list or the built-in layout.
 */
#include "catalogue/catalogue_layout.h"

#include <string>

#include "logger/logger.h"
#include "records/field_type.h"

namespace {

// More fields than any system relation of any version has: a longer list is
// damage.
constexpr size_t kMostFields = 256;
// Longer texts than any catalogue field; a bigger length is damage.
constexpr int16_t kMaxTextLength = 32765;

// A type outside this list costs the relation its whole catalogue layout, since the places of
// later fields depend on every width before them.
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

// The field's type from its domain; false when the domain is missing or its
// type cannot be placed in a record.
bool TypeFromDomain(const Catalogue& catalogue, const CRdbRELATION_FIELDS& listed, LayoutField& field) {
  const CRdbFIELDS* domain = catalogue.Domain(listed.RDB$FIELD_SOURCE);
  if (domain == nullptr) return false;
  const auto type = static_cast<uint16_t>(domain->RDB$FIELD_TYPE);
  if (!HasKnownWidth(type)) return false;
  field.name = listed.RDB$FIELD_NAME;
  field.fieldType = type;
  field.subType = domain->RDB$FIELD_SUB_TYPE;
  if (type == field_type::kChar || type == field_type::kVarchar) {
    // Tested while still signed: a length of -1 would become 65535 in the cast below.
    if (domain->RDB$FIELD_LENGTH <= 0 || domain->RDB$FIELD_LENGTH > kMaxTextLength) return false;
    field.length = static_cast<uint16_t>(domain->RDB$FIELD_LENGTH);
  }
  return true;
}

// Bytes a value takes, without a VARCHAR's length word.
uint16_t ValueBytes(const LayoutField& field) {
  const uint8_t type = ItemTypeOf(field.fieldType);
  return type == item_type::kVarying ? field.length : ItemLength(type, field.length);
}

bool SameField(const LayoutField& builtIn, const LayoutField& listed) {
  // Types are compared by width and by being VARCHAR or not, so two other types of equal width
  // count as the same field if the names match.
  return listed.name == builtIn.name && ValueBytes(listed) == ValueBytes(builtIn) &&
         (listed.fieldType == field_type::kVarchar) == (builtIn.fieldType == field_type::kVarchar);
}

}  // namespace

std::vector<LayoutField> CatalogueLayout(const Catalogue& catalogue, std::string_view relationName, Logger& log) {
  const std::vector<const CRdbRELATION_FIELDS*> listed = catalogue.RelationFields(relationName);
  if (listed.size() > kMostFields) return {};
  std::vector<LayoutField> layout(listed.size());
  std::vector<bool> placed(listed.size(), false);
  const std::string relation(relationName);
  for (const CRdbRELATION_FIELDS* field : listed) {
    const auto id = static_cast<size_t>(field->RDB$FIELD_ID);
    // With n rows, ids that are unique and below n must fill every slot, so no separate check for
    // gaps is needed. Of three rows, ids 0, 1, 3 fail at 3, and 0, 1, 1 at the second 1.
    if (field->RDB$FIELD_ID < 0 || id >= listed.size() || placed[id]) {
      log.ErrorFormat("No usable layout of %s in the catalogue: field id %d", relation.c_str(), field->RDB$FIELD_ID);
      return {};
    }
    if (!TypeFromDomain(catalogue, *field, layout[id])) {
      log.ErrorFormat("No usable layout of %s in the catalogue: domain of %s", relation.c_str(),
                      field->RDB$FIELD_NAME.c_str());
      return {};
    }
    placed[id] = true;
  }
  return layout;
}

std::vector<LayoutField> ExtendedLayout(const std::vector<LayoutField>& builtIn,
                                        const std::vector<LayoutField>& catalogue, std::string_view relationName,
                                        Logger& log) {
  // An empty list from a failed CatalogueLayout also ends here. Past this line the catalogue has
  // more fields than the built-in layout, which keeps catalogue[i] in range below.
  if (catalogue.size() <= builtIn.size()) return builtIn;
  for (size_t i = 0; i < builtIn.size(); ++i) {
    if (!SameField(builtIn[i], catalogue[i])) {
      log.ErrorFormat("The catalogue's layout of %s differs from the built-in one at %s; not extended",
                      std::string(relationName).c_str(), builtIn[i].name.c_str());
      return builtIn;
    }
  }
  std::vector<LayoutField> extended = builtIn;
  extended.insert(extended.end(), catalogue.begin() + static_cast<ptrdiff_t>(builtIn.size()), catalogue.end());
  return extended;
}
