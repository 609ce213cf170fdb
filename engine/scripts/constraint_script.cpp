// The Constraints script of the recovered database: primary keys, unique
// keys and checks first, then the foreign keys, which need the keys they
// refer to. Each constraint comes back under its name followed by "_1"
// (see ConstraintNames).
#include <optional>
#include <set>
#include <string>

#include "catalogue/system_relation.h"
#include "logger/logger.h"
#include "scripts/constraint_names.h"
#include "scripts/index_columns.h"
#include "scripts/pass_rating.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/statement_terminator.h"
#include "scripts/system_object_name.h"
#include "scripts/blr_decompiler.h"
#include "scripts/usable_stored_text.h"

namespace {

// The one RDB$INDEX_TYPE value treated as descending; any other value counts as ascending.
constexpr int16_t kDescending = 1;

const char* const kConstraintsDescription =
    "Results of search and recover for constraints inside the corrupted data. Rating of this parameter is "
    "based on quantity of recovered constraints / total quantity of constraints.";

// Tallies for the whole script, shared by both passes of WriteConstraintScript. NOT NULL rows
// enter neither count, so the rating covers only constraints that need a statement of their own.
struct Counts {
  int32_t written = 0;
  int32_t failed = 0;
};

// The index of that name and its column list; null when RDB$INDICES has no
// such row.
const CRdbINDICES* KeyIndex(PassContext& pass, const std::string& indexName, std::string& columns) {
  const CRdbINDICES* index = pass.catalogue.IndexNamed(indexName);
  // columns is left as it was here, so callers may use it only after a non-null result.
  if (index == nullptr) return nullptr;
  const IndexColumns found = ColumnsOfIndex(pass.catalogue, indexName);
  if (found.segments == 0) pass.log.InfoFormat("WARNING: No fields found for index '%s'", indexName.c_str());
  columns = found.list;
  return index;
}

// A key's index is ascending unless the statement asks otherwise; the
// descending one keeps its own name unless the server made that name.
std::string UsingIndex(const CRdbINDICES& index, const std::string& constraintName) {
  // An empty result leaves the statement without a USING clause, and the server then makes an
  // ascending index itself.
  if (index.RDB$INDEX_TYPE != kDescending) return {};
  const bool serverMade = IsSystemObjectName(index.RDB$INDEX_NAME);
  // Callers pass the constraint's new name, so a descending index with a server-made name is
  // called PK_A_1 when the constraint PK_A comes back as PK_A_1.
  return " USING DESC INDEX " + SqlName(serverMade ? constraintName : index.RDB$INDEX_NAME);
}

// Every constraint and index name of the database.
std::set<std::string> TakenNames(const Catalogue& catalogue) {
  // A constraint and its index often share one name; the set keeps it once.
  std::set<std::string> names;
  for (const CRdbRELATION_CONSTRAINTS& row : catalogue.m_RDB$RELATION_CONSTRAINTS) names.insert(row.RDB$CONSTRAINT_NAME);
  for (const CRdbINDICES& row : catalogue.m_RDB$INDICES) names.insert(row.RDB$INDEX_NAME);
  return names;
}

// The CHECK (...) text of the constraint's trigger: empty when it is lost,
// nothing when it is not one piece.
std::optional<std::string> CheckText(const Catalogue& catalogue, Logger& log, const std::string& constraintName) {
  // The text is reached in two steps: the constraint's name leads to its RDB$CHECK_CONSTRAINTS
  // row, and that row names the trigger holding the source and BLR. The catalogue knows only the
  // old name, so the renamed one would find nothing.
  const CRdbCHECK_CONSTRAINTS* check = catalogue.CheckConstraint(constraintName);
  if (check == nullptr) return std::string();
  const CRdbTRIGGERS* trigger = catalogue.Trigger(check->RDB$TRIGGER_NAME);
  if (trigger == nullptr) return std::string();
  // Either form alone is enough to go on; only when both are empty does the check count as lost.
  if (trigger->RDB$TRIGGER_SOURCE.Text().empty() && trigger->RDB$TRIGGER_BLR.bytes.empty()) return std::string();
  return SourceOrBlr(trigger->RDB$TRIGGER_SOURCE.Text(), SourceShape::kCheck,
                     BlrTextOf(trigger->RDB$TRIGGER_BLR.bytes, BlrUse::kCheckConstraint), log,
                     "CONSTRAINT " + SqlName(constraintName), "check");
}

// " ON UPDATE ... ON DELETE ..." of a foreign key, for the actions other
// than the default.
std::string ReferentialActions(const Catalogue& catalogue, const std::string& constraintName) {
  const CRdbREF_CONSTRAINTS* references = catalogue.RefConstraint(constraintName);
  if (references == nullptr) return {};
  std::string actions;
  const auto add = [&actions](const char* clause, std::string_view rule) {
    // Only these exact words are written. With CASCADE for update and RESTRICT for delete the
    // result is "ON UPDATE CASCADE "; the trailing space parts it from whatever follows.
    if (rule == "CASCADE" || rule == "SET NULL" || rule == "SET DEFAULT" || rule == "NO ACTION") {
      actions += std::string(clause) + std::string(rule) + " ";
    }
  };
  add("ON UPDATE ", references->RDB$UPDATE_RULE);
  add("ON DELETE ", references->RDB$DELETE_RULE);
  return actions;
}

// Builds the part after the constraint's name: the key's own columns from its index, then the
// referenced table and columns from the index that one points to. It counts the constraint as
// written itself, so the caller must not count it again.
std::string ForeignKey(PassContext& pass, const CRdbRELATION_CONSTRAINTS& row, const std::string& newName,
                       Counts& counts) {
  std::string text = "\n\t" + row.RDB$CONSTRAINT_TYPE + " ";
  std::string columns;
  const CRdbINDICES* index = KeyIndex(pass, row.RDB$INDEX_NAME, columns);
  if (index == nullptr) return text;
  // The list must go into text now, since the second KeyIndex call below reuses columns for the
  // referenced key.
  text += "(" + columns + ") ";
  ++counts.written;
  const std::string usingIndex = UsingIndex(*index, newName);
  // RDB$FOREIGN_KEY of the key's own index names the index of the referenced key, and that index's
  // row gives the table, so the referenced constraint itself is never looked up.
  const CRdbINDICES* referenced = KeyIndex(pass, index->RDB$FOREIGN_KEY, columns);
  if (referenced == nullptr) return text;
  // The order is fixed by the SQL grammar: referenced columns, then ON UPDATE and ON DELETE, then
  // USING.
  return text + "REFERENCES " + SqlName(referenced->RDB$RELATION_NAME) + "\n\t(" + columns + ") " +
         ReferentialActions(pass.catalogue, row.RDB$CONSTRAINT_NAME) + usingIndex + "\n";
}

// Turns one catalogue row into its ALTER TABLE statement, choosing the body by constraint type.
// Lookups go by the row's old name, and only the written text carries the new one. An empty result
// means that nothing is written for the row.
std::string ConstraintStatement(PassContext& pass, const CRdbRELATION_CONSTRAINTS& row, ConstraintNames& names,
                                Counts& counts) {
  const std::string& type = row.RDB$CONSTRAINT_TYPE;
  // Returns before Rename, so a NOT NULL constraint uses up no new name.
  if (type == "NOT NULL") {
    pass.log.InfoFormat("NOT NULL Constraint '%s' found!", row.RDB$CONSTRAINT_NAME.c_str());
    return {};
  }
  const std::string newName = names.Rename(row.RDB$CONSTRAINT_NAME);
  std::string text = "ALTER TABLE " + SqlName(row.RDB$RELATION_NAME) + " ADD CONSTRAINT " + SqlName(newName) + " ";
  if (type == "CHECK") {
    const std::optional<std::string> check = CheckText(pass.catalogue, pass.log, row.RDB$CONSTRAINT_NAME);
    // No value means the check is not one piece: the whole statement is dropped and counted as
    // failed. An empty string is a different case and does not raise that count.
    if (!check) {
      ++counts.failed;
      return {};
    }
    if (!check->empty()) {
      text += *check;
      ++counts.written;
    }
  } else if (type == "UNIQUE" || type == "PRIMARY KEY") {
    std::string columns;
    if (const CRdbINDICES* index = KeyIndex(pass, row.RDB$INDEX_NAME, columns)) {
      text += type + " (" + columns + ")" + UsingIndex(*index, newName);
      ++counts.written;
    }
  } else if (type == "FOREIGN KEY") {
    text += ForeignKey(pass, row, newName, counts);
  } else {
    pass.log.Error("Unknown constraint type was found!");
    pass.log.ErrorFormat("Constraint name: '%s'", row.RDB$CONSTRAINT_NAME.c_str());
    pass.log.ErrorFormat("Relation name: '%s'", row.RDB$RELATION_NAME.c_str());
    pass.log.ErrorFormat("Constraint type: '%s'", type.c_str());
    ++counts.failed;
  }
  return TerminatedStatement(text) + "\n\n";
}

}  // namespace

// Writes the script in two passes over the same rows, then reports losses, counts and a rating to
// the observer.
void WriteConstraintScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Constraints.sql");
  Counts counts;
  // One instance serves both passes, so a foreign key cannot get a name already given to a primary
  // key, unique key or check.
  ConstraintNames names(TakenNames(pass.catalogue), MetadataNameLength(pass.context.ods));
  for (const bool foreignKeys : {false, true}) {
    for (const CRdbRELATION_CONSTRAINTS& row : pass.catalogue.m_RDB$RELATION_CONSTRAINTS) {
      pass.ThrowIfCancelled();
      // The server's own tables come with their constraints.
      if (IsSystemObjectName(row.RDB$RELATION_NAME)) continue;
      // In the first pass foreignKeys is false and foreign keys are skipped; in the second it is
      // true and everything else is. Each row therefore reaches ConstraintStatement once.
      if ((row.RDB$CONSTRAINT_TYPE == "FOREIGN KEY") != foreignKeys) continue;
      script.Write(ConstraintStatement(pass, row, names, counts));
    }
  }
  script.Write("\n");
  pass.observer.Lost({.lostObjects = static_cast<uint64_t>(counts.failed)});
  pass.observer.Objects({.kind = "constraints",
                         .written = static_cast<uint64_t>(counts.written),
                         .leftOut = static_cast<uint64_t>(counts.failed)});
  script.Close();
  // With nothing written no result is added, even if some constraints failed; those still reach
  // the observer through the calls above.
  if (counts.written > 0) {
    pass.observer.AddResult("Constraints", std::to_string(counts.written), PassRating(counts.written, counts.failed),
                            kConstraintsDescription);
  }
}
