// The Indices script of the recovered database: the indices of the user
// tables that no constraint makes again.
#include <optional>
#include <string>

#include "logger/logger.h"
#include "scripts/computed_by.h"
#include "scripts/pass_rating.h"
#include "scripts/index_columns.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/statement_terminator.h"
#include "scripts/blr_decompiler.h"
#include "scripts/usable_stored_text.h"
#include "scripts/written_objects.h"

namespace {

const char* const kIndicesDescription =
    "Results of search and recover for indices inside the corrupted data. Rating of this parameter is based "
    "on quantity of recovered indices / total quantity of indices.";

// " WHERE ..." of a partial index, empty for an index of every row; nothing
// when its condition cannot be used: the index without it would be another
// one, and a unique one could refuse rows the original held.
std::optional<std::string> ConditionOf(const CRdbINDICES& index, const std::string& name, Logger& log) {
  const std::string_view source = index.RDB$CONDITION_SOURCE.Text();
  const std::string& blr = index.RDB$CONDITION_BLR.bytes;
  if (source.empty() && blr.empty()) return std::string();
  const std::optional<std::string> usable =
      SourceOrBlr(source, SourceShape::kCondition, BlrTextOf(blr, BlrUse::kIndexCondition), log, "INDEX " + name,
                  "condition");
  if (!usable) return std::nullopt;
  return " " + *usable;
}

}  // namespace

void WriteIndexScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Indices.sql");
  int32_t count = 0;
  uint64_t leftOut = 0;
  for (const CRdbINDICES& index : pass.catalogue.m_RDB$INDICES) {
    pass.ThrowIfCancelled();
    // A constraint's index written here too would stand twice.
    if (!IsWrittenIndex(pass.catalogue, index)) continue;
    const std::string name = SqlName(index.RDB$INDEX_NAME);
    const IndexColumns columns = ColumnsOfIndex(pass.catalogue, index.RDB$INDEX_NAME);
    std::string key = "(" + columns.list + ")";
    if (columns.segments == 0) {
      const std::string_view expression = index.RDB$EXPRESSION_SOURCE.Text();
      const std::string& expressionBlr = index.RDB$EXPRESSION_BLR.bytes;
      if (!expression.empty() || !expressionBlr.empty()) {
        // An index is its expression: one that cannot be used leaves it out.
        const std::optional<std::string> usable =
            SourceOrBlr(expression, SourceShape::kExpression, BlrTextOf(expressionBlr, BlrUse::kComputed), pass.log,
                        "INDEX " + name, "expression");
        if (!usable) {
          ++leftOut;
          continue;
        }
        key = ComputedByClause(*usable);
      } else {
        pass.log.InfoFormat("WARNING: No fields found for index '%s'", index.RDB$INDEX_NAME.c_str());
      }
    }
    const std::optional<std::string> condition = ConditionOf(index, name, pass.log);
    if (!condition) {
      ++leftOut;
      continue;
    }
    script.Write(TerminatedStatement(std::string("CREATE ") + (index.RDB$UNIQUE_FLAG == 1 ? "UNIQUE" : "") + " " +
                                     (index.RDB$INDEX_TYPE == 1 ? "DESC" : "ASC") + " INDEX " + name + " ON " +
                                     SqlName(index.RDB$RELATION_NAME) + " " + key + *condition) +
                 "\n\n");
    if (index.RDB$INDEX_INACTIVE != 0) script.Write("ALTER INDEX " + name + " INACTIVE;\n\n");
    ++count;
  }
  script.Write("\n");
  script.Close();
  // An index left out is lost like any other object: the run is partial.
  pass.observer.Lost({.lostObjects = leftOut});
  pass.observer.Objects({.kind = "indices", .written = static_cast<uint64_t>(count), .leftOut = leftOut});
  if (count > 0 || leftOut > 0) {
    pass.observer.AddResult("Indices", std::to_string(count), PassRating(count, static_cast<int32_t>(leftOut)),
                            kIndicesDescription);
  }
}
