/*
 * Gives each relation id that has pages but no RDB$RELATIONS row a new row, under its old name
 * where that can be told. Names and ids are compared through sets of the same shape: FieldsOfName
 * builds one from a name's columns and domains, NewestFormat one from an id's format descriptor.
 * RestoreLostRelations pairs those that match one to one, makes up names for the rest, and indexes
 * the catalogue once all rows are added.
 */
#include "catalogue/lost_relations.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "logger/logger.h"
#include "records/field_type.h"
#include "records/record_format.h"

namespace {

// What a name's columns or an id's format say of the stored fields: field
// id, item type and length of each.
using StoredFields = std::set<std::tuple<uint16_t, uint8_t, uint16_t>>;

// Returns nothing when no stored column is left either, since an empty set would identify no
// table.
std::optional<StoredFields> FieldsOfName(const Catalogue& catalogue, const std::string& name) {
  StoredFields fields;
  for (const CRdbRELATION_FIELDS* row : catalogue.RelationFields(name)) {
    const CRdbFIELDS* domain = catalogue.Domain(row->RDB$FIELD_SOURCE);
    // A column whose domain is lost cannot vouch for the name.
    if (domain == nullptr) return std::nullopt;
    // NewestFormat skips items without a place in the record, so computed columns must be left out
    // here too for the sets to be equal.
    if (!domain->RDB$COMPUTED_SOURCE.isNull) continue;
    const auto fieldType = static_cast<uint16_t>(domain->RDB$FIELD_TYPE);
    const uint8_t itemType = domain->RDB$DIMENSIONS > 0 ? uint8_t{item_type::kArray} : ItemTypeOf(fieldType);
    // The declared length goes through ItemLength because an item's length can differ from it: a
    // varying item counts two bytes more than its text. An array counts as 8 bytes whatever its
    // elements are.
    const auto declared = static_cast<uint16_t>(domain->RDB$FIELD_LENGTH);
    fields.emplace(static_cast<uint16_t>(row->RDB$FIELD_ID), itemType,
                   itemType == item_type::kArray ? uint16_t{8} : ItemLength(itemType, declared));
  }
  if (fields.empty()) return std::nullopt;
  return fields;
}

// Without a format row, format stays 0 and fields stays empty. With an empty descriptor, or one
// that stores no field, only fields stays empty. Such a relation still gets its row, but under a
// made-up name.
struct LostRelation {
  int16_t format = 0;
  std::optional<StoredFields> fields;
};

LostRelation NewestFormat(const Catalogue& catalogue, uint16_t relationId, const OdsVersion& ods) {
  LostRelation lost;
  const CRdbFORMATS* newest = nullptr;
  for (const CRdbFORMATS* row : catalogue.Formats(static_cast<int16_t>(relationId))) {
    if (newest == nullptr || row->RDB$FORMAT > newest->RDB$FORMAT) newest = row;
  }
  if (newest == nullptr) return lost;
  lost.format = newest->RDB$FORMAT;
  const std::string& descriptor = newest->RDB$DESCRIPTOR.bytes;
  if (descriptor.empty()) return lost;
  StoredFields fields;
  const auto items =
      ParseFormatDescriptor(ByteView(reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size()), ods);
  for (size_t id = 0; id < items.size(); ++id) {
    // An item's index is its field id, so skipped items still count towards the ids of those after
    // them.
    if (items[id].dataType == item_type::kNone || items[id].offset == 0) continue;
    fields.emplace(static_cast<uint16_t>(id), items[id].dataType, items[id].length);
  }
  if (!fields.empty()) lost.fields = std::move(fields);
  return lost;
}

// The names of RDB$RELATION_FIELDS that no RDB$RELATIONS row claims.
std::set<std::string> UnclaimedNames(const Catalogue& catalogue) {
  std::set<std::string> names;
  for (const CRdbRELATION_FIELDS& row : catalogue.m_RDB$RELATION_FIELDS) {
    if (catalogue.Relation(std::string_view(row.RDB$RELATION_NAME)) == nullptr) names.insert(row.RDB$RELATION_NAME);
  }
  return names;
}

// Tries TABLE_130, then TABLE_130_1, TABLE_130_2 and so on for id 130. A name that still has
// column rows is passed over as well, because the new relation would otherwise take those columns
// for its own. The names given earlier in the same run are checked through taken, as the catalogue
// is indexed only at the end.
std::string MadeUpName(uint16_t relationId, const Catalogue& catalogue, const std::set<std::string>& taken) {
  const std::string base = "TABLE_" + std::to_string(relationId);
  std::string name = base;
  for (int suffix = 1; taken.count(name) != 0 || catalogue.Relation(std::string_view(name)) != nullptr ||
                       !catalogue.RelationFields(name).empty();
       ++suffix) {
    name = base + "_" + std::to_string(suffix);
  }
  return name;
}

}  // namespace

void RestoreLostRelations(Catalogue& catalogue, const std::set<uint16_t>& idsWithPages, const ReadContext& context) {
  std::map<uint16_t, LostRelation> lost;
  for (uint16_t id : idsWithPages) {
    if (catalogue.Relation(static_cast<int16_t>(id)) == nullptr) lost.emplace(id, NewestFormat(catalogue, id, context.ods));
  }
  if (lost.empty()) return;

  // A name and an id belong together only when each fits the other alone.
  std::map<std::string, StoredFields> candidates;
  for (const std::string& name : UnclaimedNames(catalogue)) {
    if (auto fields = FieldsOfName(catalogue, name)) candidates.emplace(name, std::move(*fields));
  }
  std::map<uint16_t, std::string> names;
  for (const auto& [id, relation] : lost) {
    // Without stored fields there is nothing to compare, so the id goes on to a made-up name.
    if (!relation.fields) continue;
    std::vector<std::string> fitting;
    for (const auto& [name, fields] : candidates)
      if (fields == *relation.fields) fitting.push_back(name);
    if (fitting.size() != 1) continue;
    // The count includes this id itself, so 1 means no other lost id fits. If two lost tables
    // share a layout and only one name survives, both get made-up names rather than one of them a
    // guess.
    size_t idsFitting = 0;
    for (const auto& [otherId, other] : lost)
      if (other.fields && *other.fields == candidates[fitting[0]]) ++idsFitting;
    if (idsFitting == 1) names.emplace(id, fitting[0]);
  }

  std::set<std::string> taken;
  for (const auto& [id, relation] : lost) {
    CRdbRELATIONS row;
    row.RDB$RELATION_ID = static_cast<int16_t>(id);
    row.RDB$FORMAT = relation.format;
    const auto named = names.find(id);
    if (named != names.end()) {
      row.RDB$RELATION_NAME = named->second;
      context.log.ErrorFormat("Relation %u: its RDB$RELATIONS row is lost; named %s, the only name whose columns "
                              "fit its record format",
                              static_cast<unsigned>(id), row.RDB$RELATION_NAME.c_str());
    } else {
      row.RDB$RELATION_NAME = MadeUpName(id, catalogue, taken);
      context.log.ErrorFormat("Relation %u: its RDB$RELATIONS row is lost and no name is certainly its own; "
                              "written as %s",
                              static_cast<unsigned>(id), row.RDB$RELATION_NAME.c_str());
    }
    taken.insert(row.RDB$RELATION_NAME);
    catalogue.m_RDB$RELATIONS.push_back(std::move(row));
  }
  // Lookups by id and name need this to find the added rows.
  catalogue.Index();
}
