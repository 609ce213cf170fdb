/*
 * Turns an open database's catalogue into text lines for tests to compare. The column listing and
 * the row counts both start from one id-ordered list of user relations, then describe or open each
 * and pass over those that give nothing. The mismatch check walks the system relations by id
 * instead, lays out the built-in fields and the catalogue's own through the same LayOutFields, and
 * compares the two item by item before it looks at decoded record lengths. No state is kept
 * between calls, but the catalogue must already have been read, since each function works from its
 * rows.
 */
#include "catalogue_listing.h"

#include <algorithm>
#include <map>
#include <set>

#include "catalogue/system_relation.h"
#include "records/record_stream.h"

namespace reading_test {

namespace {

struct Relation {
  int16_t id;
  std::string name;
};

std::vector<Relation> UserRelations(const CDatabase& database) {
  std::vector<Relation> relations;
  for (const CRdbRELATIONS& row : database.catalogue().m_RDB$RELATIONS) {
    if (row.RDB$SYSTEM_FLAG == 0) relations.push_back({row.RDB$RELATION_ID, row.RDB$RELATION_NAME});
  }
  // Ordering by id makes the listings independent of the order in which the catalogue rows were
  // stored.
  std::sort(relations.begin(), relations.end(), [](const Relation& a, const Relation& b) { return a.id < b.id; });
  return relations;
}

// The relation's fields as its rows of RDB$RELATION_FIELDS and the types of
// their domains describe them, by field id.
std::vector<LayoutField> DescribedLayout(const Catalogue& catalogue, const std::string& relation) {
  // The map puts the fields in id order whatever order the rows come in, and a repeated id keeps
  // its last row. Gaps close up when it is copied out: ids 0, 1, 3 become indexes 0, 1, 2, so an
  // index into the result is not a field id.
  std::map<int16_t, LayoutField> byId;
  for (const CRdbRELATION_FIELDS* field : catalogue.RelationFields(relation)) {
    // A field whose domain is not found stays in the layout with type 0 and length 0, so it can
    // still be matched by name.
    const CRdbFIELDS* domain = catalogue.Domain(field->RDB$FIELD_SOURCE);
    byId[field->RDB$FIELD_ID] = {field->RDB$FIELD_NAME, static_cast<uint16_t>(domain ? domain->RDB$FIELD_TYPE : 0), 0,
                                 static_cast<uint16_t>(domain ? domain->RDB$FIELD_LENGTH : 0)};
  }
  std::vector<LayoutField> layout;
  for (const auto& [id, field] : byId) layout.push_back(field);
  return layout;
}

// Takes the furthest end, not the last item's: offset 8 with length 4 gives 12 wherever it stands
// in the list. No items give 0.
uint32_t EndOf(const std::vector<FormatItem>& items) {
  uint32_t end = 0;
  for (const FormatItem& item : items) end = std::max(end, item.offset + item.length);
  return end;
}

}  // namespace

std::vector<std::string> UserColumnListing(const CDatabase& database) {
  std::vector<std::string> lines;
  for (const Relation& relation : UserRelations(database)) {
    auto info = database.DescribeTable(static_cast<uint16_t>(relation.id));
    if (!info) continue;
    // Stable, so columns sharing a position keep the order they came in.
    std::stable_sort(info->fields.begin(), info->fields.end(),
                     [](const FieldDescriptor& a, const FieldDescriptor& b) { return a.position < b.position; });
    for (const FieldDescriptor& field : info->fields) {
      lines.push_back(std::to_string(relation.id) + " " + relation.name + " " + field.name + " " +
                      std::to_string(field.fieldType) + "/" + std::to_string(field.subType) + " len " +
                      std::to_string(field.length) + " scale " + std::to_string(field.scale));
    }
  }
  return lines;
}

std::vector<std::string> UserRowCounts(const CDatabase& database) {
  std::vector<std::string> lines;
  for (const Relation& relation : UserRelations(database)) {
    auto table = database.OpenTable(static_cast<uint16_t>(relation.id));
    if (!table) continue;
    size_t rows = 0;
    // An opened table without rows still gets a line, with 0; one that does not open gets none.
    for (bool more = table->MoveFirst(); more; more = table->MoveNext()) ++rows;
    lines.push_back(relation.name + " " + std::to_string(rows));
  }
  return lines;
}

std::vector<std::string> LayoutMismatches(const CDatabase& database) {
  const OdsVersion& ods = database.Context().ods;
  std::vector<std::string> mismatches;
  for (uint16_t id = 0; id < 32; ++id) {
    // Dereferenced unchecked: each id below 32 must have a built-in relation in this version.
    const BuiltInRelation relation = *BuiltInRelationOf(id, ods);
    const std::vector<LayoutField> described = DescribedLayout(database.catalogue(), relation.name);
    const std::vector<FormatItem> catalogueItems = LayOutFields(described, ods);
    const std::vector<FormatItem> builtInItems = LayOutFields(relation.layout, ods);
    const std::string where = std::string(relation.name) + ".";
    for (size_t i = 0; i < relation.layout.size(); ++i) {
      const LayoutField& builtIn = relation.layout[i];
      // Matched by name, because the catalogue may hold fields the built-in layout lacks. The
      // index found then selects from catalogueItems, which relies on LayOutFields returning one
      // item per field in the same order.
      const auto found = std::find_if(described.begin(), described.end(),
                                      [&](const LayoutField& f) { return f.name == builtIn.name; });
      if (found == described.end()) {
        mismatches.push_back(where + builtIn.name + " is not in the catalogue");
        continue;
      }
      const FormatItem& mine = builtInItems[i];
      const FormatItem& theirs = catalogueItems[static_cast<size_t>(found - described.begin())];
      // RDB$FIELDS.RDB$SYSTEM_FLAG is read as 4 bytes where 2 are stored,
      // at the same place.
      const bool wideFlag = id == 2 && builtIn.name == "RDB$SYSTEM_FLAG";
      // The wide flag is excused from the type and length comparison only; its offset must still
      // agree.
      if (mine.offset != theirs.offset || (!wideFlag && (mine.dataType != theirs.dataType || mine.length != theirs.length))) {
        mismatches.push_back(where + builtIn.name + " at " + std::to_string(mine.offset) + " type " +
                             std::to_string(mine.dataType) + " length " + std::to_string(mine.length) +
                             "; the catalogue says " + std::to_string(theirs.offset) + " type " +
                             std::to_string(theirs.dataType) + " length " + std::to_string(theirs.length));
      }
    }
    const uint32_t expected = EndOf(catalogueItems);
    // A set, so many records sharing one wrong length give a single line.
    std::set<size_t> lengths;
    if (const auto pages = database.PagesOfRelations().OfSystemRelation(relation.name, id, relation.firstPointerPage).pages) {
      RecordStream records(database.Pages(), *pages, id, database.Context(), VersionChain::kRecordBufferSize);
      while (records.Next()) lengths.insert(records.Record().bytes.Size());
    }
    for (size_t length : lengths) {
      if (length != expected) {
        mismatches.push_back(where + " records of " + std::to_string(length) + " bytes; the catalogue's layout has " +
                             std::to_string(expected));
      }
    }
    // Where the version adds no fields, the built-in layout is the whole record.
    if (described.size() == relation.layout.size() && EndOf(builtInItems) != expected) {
      mismatches.push_back(where + " built-in record length " + std::to_string(EndOf(builtInItems)) +
                           "; the catalogue's " + std::to_string(expected));
    }
  }
  return mismatches;
}

}  // namespace reading_test
