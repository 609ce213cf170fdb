// The Indices script of the recovered database: the indices of the user
// tables that no constraint makes again.
#include <string>

#include "catalogue/find_by_name.h"
#include "database/database.h"
#include "logger/logger.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"
#include "schema_scripts/system_object_name.h"

namespace {

constexpr uint32_t kConstraintIndexNameField = 5;
constexpr uint32_t kExpressionSourceField = 11;

const char* const kIndicesDescription =
    "Results of search and recover for indices inside the corrupted data. Rating of this parameter is based "
    "on quantity of recovered indices / total quantity of indices.";

// The constraint pass re-creates a constraint's index under the
// constraint's new name; written here too, it would stand twice.
bool BacksConstraint(CDatabase& database, const char* indexName) {
  // FindRecord gives 0 when a constraint row names this index.
  return database.m_RDB$RELATION_CONSTRAINTS.FindRecord(kConstraintIndexNameField, indexName, true) == 0;
}

}  // namespace

// Walks RDB$INDICES once and writes each kept index as it is met, so cancellation leaves the
// statements written so far in the script. The count covers kept indices only, not those skipped
// as system or constraint indices.
int32_t CDatabase::CreateIndices() {
  ScriptFile script = BeginPassScript("Indices.sql");
  CRdbINDICES& indices = m_RDB$INDICES;
  int32_t count = 0;
  for (indices.FirstRow(); !indices.AtEnd(); indices.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (IsSystemObjectName(indices.RDB$RELATION_NAME)) continue;
    if (BacksConstraint(*this, indices.RDB$INDEX_NAME)) continue;
    std::string columns;
    // Fills columns with the index's column list and returns how many segments were found;
    // cancellation comes back through the same number, so it is tested before the count is used.
    const int32_t segments = m_RDB$INDEX_SEGMENTS.GetIndexSegments(indices.RDB$INDEX_NAME, columns);
    if (segments == kCancelled) return kCancelled;
    std::string key = "(" + columns + ")";
    // An expression index has no segments; its key is the stored expression source instead of a
    // column list.
    if (segments == 0) {
      const std::string expression = ReadBlobText(indices, kExpressionSourceField);
      if (!expression.empty()) {
        key = "COMPUTED BY (" + expression + ")";
      } else {
        Log().InfoFormat("WARNING: No fields found for index '%s'", indices.RDB$INDEX_NAME);
      }
    }
    const std::string name = SqlName(indices.RDB$INDEX_NAME);
    // A unique flag of 1 and an index type of 1 on column A of table T give "CREATE UNIQUE DESC
    // INDEX X ON T (A);". Any other index type is written as ASC, and any other unique flag leaves
    // just an extra space.
    WriteFormat(script, "CREATE %s %s INDEX %s ON %s %s;\n\n", indices.RDB$UNIQUE_FLAG == 1 ? "UNIQUE" : "",
                indices.RDB$INDEX_TYPE == 1 ? "DESC" : "ASC", name.c_str(),
                SqlName(indices.RDB$RELATION_NAME).c_str(), key.c_str());
    // The index has to exist before ALTER INDEX can switch it off, so this statement follows its
    // CREATE.
    if (indices.RDB$INDEX_INACTIVE != 0) WriteText(script, "ALTER INDEX " + name + " INACTIVE;\n\n");
    ++count;
  }
  WriteText(script, "\n");
  // A database without kept indices gets no result row.
  if (count == 0) return 0;
  AddResultRow("Indices", std::to_string(count).c_str(), "Good", kIndicesDescription);
  return 0;
}
