// The Constraints script of the recovered database: primary keys, unique
// keys and checks first, then the foreign keys, which need the keys they
// refer to. Each constraint comes back under its name followed by "_1"
// (see ConstraintNames).
#include <set>
#include <string>

#include "catalogue/find_by_name.h"
#include "database/database.h"
#include "logger/logger.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/constraint_names.h"
#include "schema_scripts/pass_rating.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"
#include "schema_scripts/system_object_name.h"

namespace {

// Zero-based position of the source blob among the columns of RDB$TRIGGERS.
constexpr uint32_t kTriggerSourceField = 4;
constexpr int16_t kDescending = 1;

const char* const kConstraintsDescription =
    "Results of search and recover for constraints inside the corrupted data. Rating of this parameter is "
    "based on quantity of recovered constraints / total quantity of constraints.";

// Tallies of one pass over both rounds; they give the result row its value and rating.
struct Counts {
  int32_t written = 0;
  int32_t failed = 0;
};

// The column list of the index of that name, or nothing when RDB$INDICES
// has no such row; that index row stays current.
bool IndexColumns(CDatabase& database, const char* indexName, std::string& columns) {
  if (FindByName(database.m_RDB$INDICES, indexName) < 0) return false;
  // WriteForeignKey passes the same string for both of its indices, so the first list must not run
  // into the second.
  columns.clear();
  if (database.m_RDB$INDEX_SEGMENTS.GetIndexSegments(indexName, columns) == 0) {
    Log().InfoFormat("WARNING: No fields found for index '%s'", indexName);
  }
  return true;
}

// A key's index is ascending unless the statement asks otherwise; the
// descending one keeps its own name unless the server made that name.
std::string UsingIndex(const CRdbINDICES& index, const std::string& constraintName) {
  // Reads the current index row, so it must follow the IndexColumns call for the key's own index.
  // The name passed in is the new one: for PK_A renamed to PK_A_1, a server-named descending index
  // comes back as PK_A_1.
  if (index.RDB$INDEX_TYPE != kDescending) return {};
  const bool serverMade = IsSystemObjectName(index.RDB$INDEX_NAME);
  return " USING DESC INDEX " + SqlName(serverMade ? constraintName : index.RDB$INDEX_NAME);
}

// The longest name the catalogue holds, in bytes.
size_t NameLimit(CDatabase& database) {
  const auto& fields = database.m_RDB$RELATION_CONSTRAINTS.Info().fields;
  // Field 0 is the constraint name, so its length is the limit; 31 bytes, the limit before
  // Firebird 4, serves when no layout is known.
  return fields.empty() ? 31 : fields[0].length;
}

// Every constraint and index name of the database; false when cancelled.
bool TakenNames(CDatabase& database, std::set<std::string>& names) {
  CRdbRELATION_CONSTRAINTS& constraints = database.m_RDB$RELATION_CONSTRAINTS;
  for (constraints.FirstRow(); !constraints.AtEnd(); constraints.NextRow()) {
    if (TheRunState().IsCancelled()) return false;
    names.insert(constraints.RDB$CONSTRAINT_NAME);
  }
  // The server may name a key's index after its constraint, and UsingIndex can do the same, so a
  // new constraint name must not meet an existing index name either.
  CRdbINDICES& indices = database.m_RDB$INDICES;
  for (indices.FirstRow(); !indices.AtEnd(); indices.NextRow()) {
    if (TheRunState().IsCancelled()) return false;
    names.insert(indices.RDB$INDEX_NAME);
  }
  return true;
}

// Goes from the constraint to its trigger and from there to the trigger's source, because the
// server carries out a check through triggers. Empty when either row is absent or the source
// cannot be read.
std::string CheckText(CDatabase& database, const char* constraintName) {
  if (FindByName(database.m_RDB$CHECK_CONSTRAINTS, constraintName) < 0) return {};
  if (FindByName(database.m_RDB$TRIGGERS, database.m_RDB$CHECK_CONSTRAINTS.RDB$TRIGGER_NAME) < 0) return {};
  return ReadBlobText(database.m_RDB$TRIGGERS, kTriggerSourceField);
}

// " ON UPDATE ... ON DELETE ..." of a foreign key, for the actions other
// than the default.
std::string ReferentialActions(CDatabase& database, const char* constraintName) {
  CRdbREF_CONSTRAINTS& references = database.m_RDB$REF_CONSTRAINTS;
  if (FindByName(references, constraintName) < 0) return {};
  std::string actions;
  const auto add = [&actions](const char* clause, std::string_view rule) {
    // RESTRICT, the default, and damaged text add nothing. A delete rule of CASCADE gives "ON
    // DELETE CASCADE ", whose last space parts it from what follows.
    if (rule == "CASCADE" || rule == "SET NULL" || rule == "SET DEFAULT" || rule == "NO ACTION") {
      actions += std::string(clause) + std::string(rule) + " ";
    }
  };
  add("ON UPDATE ", references.RDB$UPDATE_RULE);
  add("ON DELETE ", references.RDB$DELETE_RULE);
  return actions;
}

void WriteForeignKey(CDatabase& database, ScriptFile& script, const CRdbRELATION_CONSTRAINTS& row,
                     const std::string& newName, Counts& counts) {
  WriteFormat(script, "\n\t%s ", row.RDB$CONSTRAINT_TYPE);
  std::string columns;
  if (!IndexColumns(database, row.RDB$INDEX_NAME, columns)) return;
  WriteText(script, "(" + columns + ") ");
  ++counts.written;
  // Everything needed from the key's own index row is taken here, since the next IndexColumns call
  // moves RDB$INDICES to the referenced index. The referenced name is held as a string of its own
  // for the same reason.
  const std::string usingIndex = UsingIndex(database.m_RDB$INDICES, newName);
  const std::string referencedIndex = database.m_RDB$INDICES.RDB$FOREIGN_KEY;
  if (!IndexColumns(database, referencedIndex.c_str(), columns)) return;
  // RDB$INDICES now stands on the referenced index, so its relation name is the table the key
  // refers to.
  WriteText(script, "REFERENCES " + SqlName(database.m_RDB$INDICES.RDB$RELATION_NAME) + "\n\t(" + columns +
                        ") " + ReferentialActions(database, row.RDB$CONSTRAINT_NAME) + usingIndex + "\n");
}

void WriteConstraint(CDatabase& database, ScriptFile& script, ConstraintNames& names, Counts& counts) {
  const CRdbRELATION_CONSTRAINTS& row = database.m_RDB$RELATION_CONSTRAINTS;
  const std::string_view type = row.RDB$CONSTRAINT_TYPE;
  // Returns before Rename, so a NOT NULL row uses up no name and writes no statement.
  if (type == "NOT NULL") {
    Log().InfoFormat("NOT NULL Constraint '%s' found!", row.RDB$CONSTRAINT_NAME);
    return;
  }
  // The new name goes only into the script; catalogue lookups below keep using the row's old name,
  // the one the other system tables know.
  const std::string newName = names.Rename(row.RDB$CONSTRAINT_NAME);
  WriteText(script, "ALTER TABLE " + SqlName(row.RDB$RELATION_NAME) + " ADD CONSTRAINT " + SqlName(newName) + " ");
  if (type == "CHECK") {
    const std::string check = CheckText(database, row.RDB$CONSTRAINT_NAME);
    if (!check.empty()) {
      // The stored source already begins with the word CHECK, so it is written as it stands.
      WriteText(script, check);
      ++counts.written;
    }
  } else if (type == "UNIQUE" || type == "PRIMARY KEY") {
    std::string columns;
    if (IndexColumns(database, row.RDB$INDEX_NAME, columns)) {
      WriteFormat(script, "%s (%s)", row.RDB$CONSTRAINT_TYPE, columns.c_str());
      WriteText(script, UsingIndex(database.m_RDB$INDICES, newName));
      ++counts.written;
    }
  } else if (type == "FOREIGN KEY") {
    WriteForeignKey(database, script, row, newName, counts);
  } else {
    Log().Error("Unknown constraint type was found!");
    Log().ErrorFormat("Constraint name: '%s'", row.RDB$CONSTRAINT_NAME);
    Log().ErrorFormat("Relation name: '%s'", row.RDB$RELATION_NAME);
    Log().ErrorFormat("Constraint type: '%s'", row.RDB$CONSTRAINT_TYPE);
    ++counts.failed;
  }
  // Closes the ALTER TABLE statement begun above for each type but NOT NULL.
  WriteText(script, ";\n\n");
}

}  // namespace

int32_t CDatabase::CreateConstraints() {
  ScriptFile script = BeginPassScript("Constraints.sql");
  Counts counts;
  std::set<std::string> taken;
  // Must finish before the first Rename, or a new name could meet an old one not yet read. It
  // leaves both tables at their end; the loops below start again from the first row.
  if (!TakenNames(*this, taken)) return kCancelled;
  ConstraintNames names(taken, NameLimit(*this));
  CRdbRELATION_CONSTRAINTS& rows = m_RDB$RELATION_CONSTRAINTS;
  // The rows are walked twice with one ConstraintNames, so names stay unique across both rounds. A
  // FOREIGN KEY row compares as true: it is passed over while foreignKeys is false and written in
  // the second round.
  for (const bool foreignKeys : {false, true}) {
    for (rows.FirstRow(); !rows.AtEnd(); rows.NextRow()) {
      if (TheRunState().IsCancelled()) return kCancelled;
      // The server's own tables come with their constraints.
      if (IsSystemObjectName(rows.RDB$RELATION_NAME)) continue;
      if ((std::string_view(rows.RDB$CONSTRAINT_TYPE) == "FOREIGN KEY") != foreignKeys) continue;
      WriteConstraint(*this, script, names, counts);
    }
  }
  WriteText(script, "\n");
  // A pass that wrote nothing adds no result row, and a cancelled one returns before reaching this
  // point.
  if (counts.written > 0) {
    AddResultRow("Constraints", std::to_string(counts.written).c_str(), PassRating(counts.written, counts.failed),
                 kConstraintsDescription);
  }
  return 0;
}
