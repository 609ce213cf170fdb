#include "catalogue_listing.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "records/sql_type.h"

namespace reading_test {

namespace {

struct Relation {
  int16_t id;
  std::string name;
};

std::vector<Relation> UserRelations(CDatabase& database) {
  std::vector<Relation> relations;
  auto& table = database.m_RDB$RELATIONS;
  for (table.FirstRow(); !table.AtEnd(); table.NextRow()) {
    int16_t id = 0;
    table.GetFieldValue(3, &id, sizeof id);
    if (table.RDB$SYSTEM_FLAG == 0) relations.push_back({id, table.RDB$RELATION_NAME});
  }
  std::sort(relations.begin(), relations.end(), [](const Relation& a, const Relation& b) { return a.id < b.id; });
  return relations;
}

// The null flags of a record of n fields take whole 32-bit words, with room
// for one more field than there are.
size_t NullFlagBytes(size_t fields) { return ((fields + 32) & ~size_t{31}) / 8; }

size_t RecordLength(const std::vector<FieldDescriptor>& fields, size_t nullBytes) {
  if (fields.empty()) return 0;
  const FieldDescriptor& last = fields.back();
  return nullBytes + last.offset + FieldByteSize(last) + (last.fieldType == field_type::kVarchar ? 2 : 0);
}

}  // namespace

std::vector<std::string> UserColumnListing(CDatabase& database) {
  std::vector<std::string> lines;
  for (const Relation& relation : UserRelations(database)) {
    TableInfo info;
    database.m_RDB$RELATIONS.GetTableProperties(static_cast<uint16_t>(relation.id), info);
    std::stable_sort(info.fields.begin(), info.fields.end(),
                     [](const FieldDescriptor& a, const FieldDescriptor& b) { return a.position < b.position; });
    for (const FieldDescriptor& field : info.fields) {
      lines.push_back(std::to_string(relation.id) + " " + relation.name + " " + field.name + " " +
                      std::to_string(field.fieldType) + "/" + std::to_string(field.subType) + " len " +
                      std::to_string(field.length) + " scale " + std::to_string(field.scale));
    }
  }
  return lines;
}

std::vector<std::string> UserRowCounts(CDatabase& database) {
  std::vector<std::string> lines;
  for (const Relation& relation : UserRelations(database)) {
    auto table = database.OpenTable(static_cast<uint16_t>(relation.id));
    if (!table) continue;
    size_t rows = 0;
    for (table->MoveFirst(true); !table->AtEnd(); table->MoveNext(true)) ++rows;
    lines.push_back(relation.name + " " + std::to_string(rows));
  }
  return lines;
}

std::vector<std::string> LayoutMismatches(CDatabase& database) {
  // The catalogue describes the system relations too: their columns by field
  // id, with the types of their domains.
  std::map<std::string, std::pair<int16_t, int16_t>> domains;
  auto& fields = database.m_RDB$FIELDS;
  for (fields.FirstRow(); !fields.AtEnd(); fields.NextRow()) {
    domains[fields.RDB$FIELD_NAME] = {fields.RDB$FIELD_TYPE, fields.RDB$FIELD_LENGTH};
  }
  std::map<std::string, std::map<int16_t, std::pair<std::string, std::string>>> columns;
  auto& relationFields = database.m_RDB$RELATION_FIELDS;
  for (relationFields.FirstRow(); !relationFields.AtEnd(); relationFields.NextRow()) {
    columns[relationFields.RDB$RELATION_NAME][relationFields.RDB$FIELD_ID] = {relationFields.RDB$FIELD_NAME,
                                                                            relationFields.RDB$FIELD_SOURCE};
  }
  std::vector<std::string> mismatches;
  for (uint16_t id = 0; id < 32; ++id) {
    CSysTable& table = *database.SystemTable(id);
    const auto& described = columns[table.Name()];
    std::vector<FieldDescriptor> layout(described.size());
    size_t i = 0;
    for (const auto& [fieldId, column] : described) {
      const auto domain = domains[column.second];
      MakeField(layout[i++], column.first.c_str(), 0, static_cast<uint16_t>(domain.first), 0,
                static_cast<uint16_t>(domain.second));
    }
    ComputeFieldOffsets(layout.data(), static_cast<uint16_t>(layout.size()));
    const size_t nullBytes = NullFlagBytes(layout.size());
    const std::string where = std::string(table.Name()) + ".";
    for (const FieldDescriptor& builtIn : table.Info().fields) {
      const auto found = std::find_if(layout.begin(), layout.end(),
                                      [&](const FieldDescriptor& f) { return std::strcmp(f.name, builtIn.name) == 0; });
      if (found == layout.end()) {
        mismatches.push_back(where + builtIn.name + " is not in the catalogue");
        continue;
      }
      // RDB$FIELDS.RDB$SYSTEM_FLAG is read as 4 bytes where 2 are stored,
      // at the same place.
      const bool wideFlag = id == 2 && std::strcmp(builtIn.name, "RDB$SYSTEM_FLAG") == 0;
      if (found->offset + nullBytes != builtIn.offset + 4u ||
          (!wideFlag && (found->fieldType != builtIn.fieldType || found->length != builtIn.length))) {
        mismatches.push_back(where + builtIn.name + " at " + std::to_string(builtIn.offset + 4) + " type " +
                             std::to_string(builtIn.fieldType) + " length " + std::to_string(builtIn.length) +
                             "; the catalogue says " + std::to_string(found->offset + nullBytes) + " type " +
                             std::to_string(found->fieldType) + " length " + std::to_string(found->length));
      }
    }
    const size_t expected = RecordLength(layout, nullBytes);
    std::set<size_t> lengths;
    for (table.MoveFirst(true); !table.AtEnd(); table.MoveNext(true)) lengths.insert(table.DecodedLength());
    for (size_t length : lengths) {
      if (length != expected) {
        mismatches.push_back(where + " records of " + std::to_string(length) + " bytes; the catalogue's layout has " +
                             std::to_string(expected));
      }
    }
    // Where the version adds no fields, the built-in layout is the whole record.
    if (layout.size() == table.Info().fields.size() && RecordLength(table.Info().fields, 4) != expected) {
      mismatches.push_back(where + " built-in record length " + std::to_string(RecordLength(table.Info().fields, 4)) +
                           "; the catalogue's " + std::to_string(expected));
    }
  }
  return mismatches;
}

}  // namespace reading_test
