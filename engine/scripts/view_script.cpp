// The Views script of the recovered database: each view once, with its
// column list and its SELECT text.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scripts/blr_decompiler.h"
#include "scripts/pass_rating.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/statement_terminator.h"
#include "scripts/usable_stored_text.h"

namespace {

const char* const kViewsDescription =
    "Results of search and recover for views inside the corrupted data. Rating of this parameter is based on "
    "quantity of recovered views / total quantity of views.";

// How the view's BLR names relations and fields by number.
BlrCatalogue NamesOf(const Catalogue& catalogue) {
  // Both lookups keep a reference to the catalogue, so the result must not outlive it.
  BlrCatalogue names;
  names.fieldName = [&catalogue](std::string_view relation, int32_t fieldId) -> std::optional<std::string> {
    for (const CRdbRELATION_FIELDS* field : catalogue.RelationFields(relation)) {
      if (field->RDB$FIELD_ID == fieldId) return field->RDB$FIELD_NAME;
    }
    return std::nullopt;
  };
  names.relationName = [&catalogue](int32_t relationId) -> std::optional<std::string> {
    // Narrowing a larger number would wrap it onto some other relation: 65537 would become 1.
    if (relationId < INT16_MIN || relationId > INT16_MAX) return std::nullopt;
    const CRdbRELATIONS* relation = catalogue.Relation(static_cast<int16_t>(relationId));
    if (relation == nullptr) return std::nullopt;
    return relation->RDB$RELATION_NAME;
  };
  return names;
}

// Nothing when neither the view's source nor its BLR can be used: a view is
// its SELECT.
std::optional<std::string> ViewStatement(const Catalogue& catalogue, Logger& log, const CRdbRELATIONS& view) {
  const std::string name = SqlName(view.RDB$RELATION_NAME);
  // The relation's RDB$FIELD_ID serves as the number of columns, and each column's own id as its
  // place in the list. Zero or a negative count gives empty lists.
  std::vector<std::string> columns(view.RDB$FIELD_ID > 0 ? static_cast<size_t>(view.RDB$FIELD_ID) : 0);
  std::vector<BlrViewColumn> sources(columns.size());
  for (const CRdbRELATION_FIELDS* field : catalogue.RelationFields(view.RDB$RELATION_NAME)) {
    // An id outside the list would write past the vectors. Where two rows carry the same id, the
    // later one takes the place.
    if (field->RDB$FIELD_ID < 0 || static_cast<size_t>(field->RDB$FIELD_ID) >= columns.size()) continue;
    const auto at = static_cast<size_t>(field->RDB$FIELD_ID);
    columns[at] = SqlName(field->RDB$FIELD_NAME);
    sources[at].context = field->RDB$VIEW_CONTEXT;
    sources[at].baseField = field->RDB$BASE_FIELD;
    if (const CRdbFIELDS* domain = catalogue.Domain(field->RDB$FIELD_SOURCE)) {
      sources[at].computedBlr = domain->RDB$COMPUTED_BLR.bytes;
    }
  }
  BlrText fromBlr;
  // Without a BLR the function stays empty, which SourceOrBlr takes as having nothing to fall back
  // on.
  if (!view.RDB$VIEW_BLR.bytes.empty()) {
    // The captures are references to locals and arguments; that holds because SourceOrBlr calls
    // the function, if at all, before it returns.
    fromBlr = [&](std::string& why) { return DecompiledView(view.RDB$VIEW_BLR.bytes, sources, NamesOf(catalogue), why); };
  }
  const std::optional<std::string> source =
      SourceOrBlr(view.RDB$VIEW_SOURCE.Text(), SourceShape::kSelect, fromBlr, log, "VIEW " + name, "source");
  if (!source) return std::nullopt;
  std::string text = "CREATE VIEW " + name + "\n(";
  // Columns go out in id order, the last one closing the list: A and B give "(\tA,\n\tB) AS\n",
  // and the SELECT follows on its own line.
  for (size_t i = 0; i < columns.size(); ++i) text += "\t" + columns[i] + (i + 1 < columns.size() ? ",\n" : ") AS\n");
  return TerminatedStatement(text + *source) + "\n\n";
}

}  // namespace

void WriteViewScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Views.sql");
  std::set<std::string> handled;
  int32_t written = 0;
  int32_t failed = 0;
  for (const CRdbVIEW_RELATIONS& viewRelation : pass.catalogue.m_RDB$VIEW_RELATIONS) {
    pass.ThrowIfCancelled();
    // A view can have several rows here, one for each relation it reads; only the first row of a
    // name goes on, or the view would be written once per row.
    if (!handled.insert(viewRelation.RDB$VIEW_NAME).second) continue;
    // Every row of the view's name is written, as a scan finds them.
    for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS) {
      if (relation.RDB$RELATION_NAME != viewRelation.RDB$VIEW_NAME) continue;
      const std::optional<std::string> statement = ViewStatement(pass.catalogue, pass.log, relation);
      // A view that cannot be rebuilt is counted and passed over, so the remaining views still
      // reach the script. The count feeds both the totals and the rating below.
      if (!statement) {
        ++failed;
        continue;
      }
      script.Write(*statement);
      ++written;
    }
  }
  pass.observer.Lost({.lostObjects = static_cast<uint64_t>(failed)});
  pass.observer.Objects(
      {.kind = "views", .written = static_cast<uint64_t>(written), .leftOut = static_cast<uint64_t>(failed)});
  // With no view found at all there is nothing to rate, so no result is added; the script is still
  // finished and closed.
  if (written > 0 || failed > 0) {
    pass.observer.AddResult("Views", std::to_string(written), PassRating(written, failed), kViewsDescription);
  }
  script.Write("\n");
  script.Close();
}
