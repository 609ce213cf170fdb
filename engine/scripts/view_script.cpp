// The Views script of the recovered database: each view once, with its
// column list and its SELECT text.
#include <set>
#include <string>
#include <vector>

#include "scripts/pass_rating.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"

namespace {

const char* const kViewsDescription =
    "Results of search and recover for views inside the corrupted data. Rating of this parameter is based on "
    "quantity of recovered views / total quantity of views.";

// Uses the view's RDB$FIELD_ID as its number of columns and each field's own RDB$FIELD_ID as a
// zero-based place in the list, so the list follows the ids and not the order of the catalogue
// rows.
std::string ViewStatement(const Catalogue& catalogue, const CRdbRELATIONS& view) {
  // Zero or a negative count gives an empty list; cast directly, a negative one would become a
  // huge size.
  std::vector<std::string> columns(view.RDB$FIELD_ID > 0 ? static_cast<size_t>(view.RDB$FIELD_ID) : 0);
  for (const CRdbRELATION_FIELDS* field : catalogue.RelationFields(view.RDB$RELATION_NAME)) {
    if (field->RDB$FIELD_ID < 0 || static_cast<size_t>(field->RDB$FIELD_ID) >= columns.size()) continue;
    columns[static_cast<size_t>(field->RDB$FIELD_ID)] = SqlName(field->RDB$FIELD_NAME);
  }
  std::string text = "CREATE VIEW " + SqlName(view.RDB$RELATION_NAME) + "\n(";
  // With three columns the first two end in a comma and the third closes the list with ") AS".
  for (size_t i = 0; i < columns.size(); ++i) text += "\t" + columns[i] + (i + 1 < columns.size() ? ",\n" : ") AS\n");
  return text + std::string(view.RDB$VIEW_SOURCE.Text()) + ";\n\n";
}

}  // namespace

void WriteViewScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Views.sql");
  std::set<std::string> handled;
  int32_t written = 0;
  for (const CRdbVIEW_RELATIONS& viewRelation : pass.catalogue.m_RDB$VIEW_RELATIONS) {
    pass.ThrowIfCancelled();
    // RDB$VIEW_RELATIONS can hold several rows for one view, one for each relation it reads;
    // without this set a view joining two tables would be written twice.
    if (!handled.insert(viewRelation.RDB$VIEW_NAME).second) continue;
    // Every row of the view's name is written, as a scan finds them.
    for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS) {
      if (relation.RDB$RELATION_NAME != viewRelation.RDB$VIEW_NAME) continue;
      script.Write(ViewStatement(pass.catalogue, relation));
      // Counts statements written, not distinct names, so two relation rows sharing a view's name
      // add two.
      ++written;
    }
  }
  if (written > 0) {
    pass.observer.AddResult("Views", std::to_string(written), PassRating(written, 0), kViewsDescription);
  }
  script.Write("\n");
}
