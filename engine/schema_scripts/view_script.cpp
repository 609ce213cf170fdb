// The Views script of the recovered database: each view once, with its
// column list and its SELECT text.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "database/database.h"
#include "logger/logger.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/pass_rating.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"

namespace {

constexpr uint32_t kViewSourceField = 1;

const char* const kViewsDescription =
    "Results of search and recover for views inside the corrupted data. Rating of this parameter is based on "
    "quantity of recovered views / total quantity of views.";

// Writes every RDB$RELATIONS row of the view; the count of statements
// written, or kCancelled.
int32_t WriteView(CDatabase& database, ScriptFile& script, const std::string& viewName) {
  // Both row sets are members of the database, and the loops below move their cursors. The caller
  // walks RDB$VIEW_RELATIONS, a different set, so its own position survives this call.
  CRdbRELATIONS& relations = database.m_RDB$RELATIONS;
  CRdbRELATION_FIELDS& fields = database.m_RDB$RELATION_FIELDS;
  int32_t written = 0;
  for (relations.FirstRow(); !relations.AtEnd(); relations.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (viewName != relations.RDB$RELATION_NAME) continue;
    // The view's row gives the number of column slots: 3 makes slots 0 to 2, and zero or a
    // negative value makes none.
    std::vector<std::string> columns(relations.RDB$FIELD_ID > 0 ? relations.RDB$FIELD_ID : 0);
    for (fields.FirstRow(); !fields.AtEnd(); fields.NextRow()) {
      if (TheRunState().IsCancelled()) return kCancelled;
      if (viewName != fields.RDB$RELATION_NAME) continue;
      // The sign is tested before the cast, since a negative id would turn into a huge index. Ids
      // outside the slots are skipped, as the write below is unchecked.
      if (fields.RDB$FIELD_ID < 0 || static_cast<size_t>(fields.RDB$FIELD_ID) >= columns.size()) continue;
      // Placing names by id puts the columns in id order, whatever order their rows are stored in.
      // When two rows share an id, the later one wins.
      columns[fields.RDB$FIELD_ID] = SqlName(fields.RDB$FIELD_NAME);
    }
    WriteText(script, "CREATE VIEW " + SqlName(viewName) + "\n(");
    for (size_t i = 0; i < columns.size(); ++i) {
      WriteFormat(script, i + 1 < columns.size() ? "\t%s,\n" : "\t%s) AS\n", columns[i].c_str());
    }
    WriteText(script, ReadBlobText(relations, kViewSourceField) + ";\n\n");
    ++written;
  }
  return written;
}

}  // namespace

int32_t CDatabase::CreateViews() {
  ScriptFile script = BeginPassScript("Views.sql");
  try {
    std::set<std::string> handled;
    int32_t written = 0;
    int32_t failed = 0;
    CRdbVIEW_RELATIONS& viewRelations = m_RDB$VIEW_RELATIONS;
    for (viewRelations.FirstRow(); !viewRelations.AtEnd(); viewRelations.NextRow()) {
      if (TheRunState().IsCancelled()) return kCancelled;
      const std::string viewName = viewRelations.RDB$VIEW_NAME;
      // RDB$VIEW_RELATIONS has a row for each relation a view reads, so a view joining three
      // tables turns up three times. The name is recorded before writing, which also means a view
      // that failed is not tried again.
      if (!handled.insert(viewName).second) continue;
      // The inner try confines an exception to one view: it is counted as failed and the loop goes
      // on to the next.
      try {
        const int32_t views = WriteView(*this, script, viewName);
        // The cancel code shares the return value with the count, so it has to be sorted out
        // before the addition.
        if (views == kCancelled) return kCancelled;
        written += views;
      } catch (...) {
        Log().ErrorFormat("Exception occured while trying to generate SQL for VIEW '%s' creation",
                          viewName.c_str());
        ++failed;
      }
    }
    if (written > 0) {
      AddResultRow("Views", std::to_string(written).c_str(), PassRating(written, failed), kViewsDescription);
    }
    WriteText(script, "\n");
    return 0;
  } catch (...) {
    Log().Error("CDatabase::CreateViews: unresolved execptiopn");
    return -1;
  }
}
