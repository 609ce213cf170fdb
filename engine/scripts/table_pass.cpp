// The table pass: one definition script and its row scripts per user table,
// and the rating of how many tables came back.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/system_relation.h"
#include "pages/page_layout.h"
#include "logger/logger.h"
#include "pages/engine_error.h"
#include "records/passed_over.h"
#include "scripts/generated_name.h"
#include "scripts/pass_rating.h"
#include "scripts/progress_plan.h"
#include "scripts/schema_passes.h"
#include "scripts/table_inspection.h"
#include "scripts/table_script.h"

namespace {

const char* const kAfterTablesScript = "ComputedColumns.sql";

const char* const kTablesDescription =
    "Results of search and recover for views inside the corrupted data. Rating of this parameter is "
    "Good only when every table came back with nothing lost or guessed, and Poor when more than a quarter is "
    "lost: a table not written counts whole, the others by the share each lost.";

const char* const kLostDescription =
    "What the table lost to damage or holds by a guess: data pages that read as none (their rows are lost), "
    "pointer pages that read as none (the data pages they listed are known only as far as the page scan finds them), "
    "records that could not be read, blobs left NULL, a lost format's layout guessed, rows kept whose "
    "transaction's state is lost. Poor when more than a quarter of its pages, records or blobs is lost.";

const char* const kPassedOverDescription =
    "Record versions of the table that are no rows of the committed state: written by transactions that did "
    "not commit, or rows whose deletion committed; and slots passed over as damage because their bytes are "
    "another slot's or another record's.";

const char* const kSuspectDescription =
    "Values no server could have stored (a text longer than its column or invalid in its character set, a date or "
    "time out of range, a boolean other than 0 or 1, a scale no column has), each named in the log with its page, "
    "slot and column; and records whose decoded length disagrees with their format, passed over.";

// What the pass keeps from table to table.
struct TablePass {
  int written = 0;
  int failed = 0;
  // The sum over the written tables of the share each lost, and whether
  // any lost or guessed anything: the Tables row's rating.
  double sharesLost = 0.0;
  bool anyLostOrGuessed = false;
  // Result rows of the tables that passed versions over, added after the
  // Tables row.
  std::vector<std::pair<std::string, VersionCounts>> passedOver;
  // Result rows of the tables that held suspect values or records.
  std::vector<std::pair<std::string, SuspectCounts>> suspect;
  // The names of the tables of other versions must differ from every other.
  std::set<std::string> relationNames;
  // What the tables add once every one of them exists.
  ScriptFile afterTables;
  // The relations the pass goes through, and how many it has been through:
  // the tables' span of the progress.
  int64_t relationsToWrite = 0;
  int64_t relationsWritten = 0;
};

// One relation more gone through, failed or written.
void AdvanceProgress(PassContext& pass, TablePass& state) {
  ++state.relationsWritten;
  pass.observer.Progress(progress_plan::TablesProgress(state.relationsWritten, state.relationsToWrite));
}

std::string PassedOverText(const VersionCounts& counts) {
  return std::to_string(counts.active + counts.dead + counts.limbo) + " of transactions that did not commit (" +
         std::to_string(counts.active) + " active, " + std::to_string(counts.dead) + " dead, " +
         std::to_string(counts.limbo) + " limbo), " + std::to_string(counts.deleted) + " deleted, " +
         std::to_string(counts.overlapping) + " slots whose bytes are another's; " +
         std::to_string(counts.unknownState) + " rows kept whose transaction's state is lost";
}

std::string SuspectText(const SuspectCounts& counts) {
  return std::to_string(counts.madeNull) + " written as NULL, " + std::to_string(counts.kept) +
         " kept as decoded (NOT NULL or primary key columns, or KEEP_SUSPECT_VALUES); " +
         std::to_string(counts.records) + " records passed over";
}

void WriteVersions(PassContext& pass, const TableInfo& description, TablePass& state) {
  std::unique_ptr<CTable> versions = pass.rows.Open(description, StreamContent::kOtherVersions);
  if (!versions->MoveFirst()) return;
  const std::string name = UniqueName(versions->Name(), "$VERSIONS", MetadataNameLength(pass.context.ods),
                                      state.relationNames);
  WriteOtherVersions(pass, *versions, name);
}

// Columns of a table that the reader of the results must know of: those
// whose names were made up from their field ids, and those whose type is a
// guess.
void AddColumnsRow(PassContext& pass, const std::string& what, const std::vector<std::string>& columns,
                   const char* why) {
  if (columns.empty()) return;
  std::string names;
  for (const std::string& name : columns) names += (names.empty() ? "" : ", ") + name;
  pass.observer.AddResult(what.c_str(), names, RateLoss(0.0, true).word, why);
}

// Guessed rows are rows still, so they count as guesses, not losses.
uint64_t GuessesOf(const CTable& table, const TableLosses& losses) {
  return table.Info().lostNames.size() + table.Info().guessedTypes.size() + (losses.guessedLayout ? 1 : 0) +
         table.Counts().unknownState;
}

std::string LostText(const TableLosses& losses, const LeftOutParts& leftOut, uint64_t guesses) {
  std::string text = std::to_string(losses.lostPages) + " of " + std::to_string(losses.pages) +
                     " data pages lost, " +
                     (losses.lostPointerPages != 0 ? std::to_string(losses.lostPointerPages) + " pointer pages lost, " : "") +
                     std::to_string(losses.unreadRecords) + " records unreadable, " +
                     std::to_string(losses.lostBlobs) + " of " + std::to_string(losses.blobs + losses.lostBlobs) +
                     " blobs lost";
  if (leftOut.Total() != 0)
    text += ", " + std::to_string(leftOut.defaults) + " defaults and " + std::to_string(leftOut.computedColumns) +
            " computed columns left out";
  if (guesses != 0) text += ", " + std::to_string(guesses) + " guesses";
  return text;
}

// The table's loss goes to the run's account and, where there is any, to a
// result row of its own rated by the share lost. A default or computed
// column left out is a lost object: no row lost, the table not whole.
void AccountTable(PassContext& pass, const CTable& table, const LeftOutParts& leftOut, TablePass& state) {
  const TableLosses losses = table.Losses();
  const uint64_t guesses = GuessesOf(table, losses);
  pass.observer.Lost({.lostPages = losses.lostPages + losses.lostPointerPages,
                      .lostRecords = losses.unreadRecords,
                      .lostBlobs = losses.lostBlobs,
                      .lostObjects = leftOut.Total(),
                      .guesses = guesses});
  state.sharesLost += losses.ShareLost();
  if (!losses.AnyLost() && leftOut.Total() == 0 && guesses == 0) return;
  state.anyLostOrGuessed = true;
  const std::string text = LostText(losses, leftOut, guesses);
  pass.log.ErrorFormat("Table %s: %s", table.Name().c_str(), text.c_str());
  pass.observer.AddResult(("Lost in " + table.Name()).c_str(), text, RateLoss(losses.ShareLost(), true).word,
                          kLostDescription);
}

// The table's account for the run's report: what its reading counted, and
// the rating its "Lost in" row has (Good where there is none).
void ReportAccount(PassContext& pass, const CTable& table, bool written, const LeftOutParts& leftOut = {}) {
  TableAccount account{.name = table.Name(),
                       .relationId = table.Info().relationId,
                       .written = written,
                       .losses = table.Losses(),
                       .passedOver = table.Counts(),
                       .suspects = table.Suspects(),
                       .lostNames = table.Info().lostNames,
                       .guessedTypes = table.Info().guessedTypes,
                       .leftOut = leftOut};
  account.guesses = GuessesOf(table, account.losses);
  const bool whole = !account.losses.AnyLost() && leftOut.Total() == 0 && account.guesses == 0;
  account.rating = written ? RateLoss(account.losses.ShareLost(), !whole).word
                           : RateLoss(1.0, true).word;
  pass.observer.Account(account);
}

void AddLostColumnRows(PassContext& pass, const TableInfo& table) {
  AddColumnsRow(pass, "Names lost in " + table.name, table.lostNames,
                "Columns whose names are lost, written under names made from their field ids");
  AddColumnsRow(pass, "Types guessed in " + table.name, table.guessedTypes,
                "Array columns whose type is lost and whose every value is NULL, written as INTEGER[1:2]");
}

// Writes the described table's scripts. One table that fails costs only
// itself.
void WriteRelation(PassContext& pass, const TableInfo& description, TablePass& state) {
  std::unique_ptr<CTable> table = pass.rows.Open(description, StreamContent::kRows, pass.quarantine);
  // A table without a column is no definition and no row; it counts as lost.
  if (table->Info().fields.empty()) {
    pass.log.ErrorFormat("Table %s: none of its columns could be read; not written", table->Name().c_str());
    ++state.failed;
    pass.observer.Lost({.lostObjects = 1});
    ReportAccount(pass, *table, false);
    return;
  }
  const auto write = [&] {
    const LeftOutParts leftOut =
        pass.options.inspectOnly ? InspectTable(pass, *table) : WriteTable(pass, *table, state.afterTables);
    AccountTable(pass, *table, leftOut, state);
    AddLostColumnRows(pass, table->Info());
    LogPassedOver(pass.log, table->Name().c_str(), table->Counts());
    if (table->Counts().Any()) state.passedOver.emplace_back(table->Name(), table->Counts());
    if (table->Suspects().Any()) {
      state.suspect.emplace_back(table->Name(), table->Suspects());
      pass.observer.Lost({.suspectValues = table->Suspects().Values()});
    }
    ReportAccount(pass, *table, true, leftOut);
    if (pass.options.otherVersions) WriteVersions(pass, description, state);
    ++state.written;
  };
  const auto failed = [&](const char* message) {
    pass.log.ErrorFormat("Error recovering table %s: %s", table->Name().c_str(), message);
    ++state.failed;
    pass.observer.Lost({.lostObjects = 1});
    ReportAccount(pass, *table, false);
  };
  ContainFailure(write, failed);
}

// Two rows of RDB$RELATIONS with one id: a damaged id, since the pages
// carry only the id, and what they hold is read as the first row's. The
// other relation is lost, and says so.
void LeaveOutSharedId(PassContext& pass, const CRdbRELATIONS& relation, TablePass& state) {
  const CRdbRELATIONS* first = pass.catalogue.Relation(relation.RDB$RELATION_ID);
  pass.log.ErrorFormat("RDB$RELATIONS gives relation id %d to \"%s\" and to \"%s\": one of the ids is damaged; \"%s\" is left "
                       "out",
                       relation.RDB$RELATION_ID, first->RDB$RELATION_NAME.c_str(), relation.RDB$RELATION_NAME.c_str(),
                       relation.RDB$RELATION_NAME.c_str());
  if (relation.RDB$RELATION_ID < layout::kFirstUserRelation && relation.RDB$SYSTEM_FLAG != 0) return;
  ++state.failed;
  pass.observer.Lost({.lostObjects = 1});
}

void AddPassedOverAndSuspectRows(PassContext& pass, const TablePass& state) {
  for (const auto& [table, counts] : state.passedOver) {
    pass.observer.AddResult(("Passed over in " + table).c_str(), std::to_string(counts.PassedOver()), "",
                            (std::string(kPassedOverDescription) + " " + PassedOverText(counts)).c_str());
  }
  for (const auto& [table, counts] : state.suspect) {
    pass.observer.AddResult(("Suspect values in " + table).c_str(), std::to_string(counts.Values()), "",
                            (std::string(kSuspectDescription) + " " + SuspectText(counts)).c_str());
  }
}

void WriteDescribedTables(PassContext& pass, TablePass& state) {
  if (pass.database.tablesNotDescribed > 0) {
    state.failed += static_cast<int>(pass.database.tablesNotDescribed);
    pass.observer.Lost({.lostObjects = pass.database.tablesNotDescribed});
  }
  state.relationsToWrite = static_cast<int64_t>(pass.database.tables.size());
  for (const TableInfo& table : pass.database.tables) {
    pass.ThrowIfCancelled();
    WriteRelation(pass, table, state);
    AdvanceProgress(pass, state);
  }
}

// The script of what the tables add once every one of them exists runs
// right after the last table's rows.
void FinishAfterTables(PassContext& pass, TablePass& state) {
  state.afterTables.Write("COMMIT;\n");
  state.afterTables.Close();
  pass.scripts.AddRunLine(kAfterTablesScript);
}

void CountTables(PassContext& pass, const TablePass& state) {
  pass.observer.Objects({.kind = "tables",
                         .written = static_cast<uint64_t>(state.written),
                         .leftOut = static_cast<uint64_t>(state.failed)});
}

}  // namespace

void WriteTableScripts(PassContext& pass) {
  pass.log.Info("CRdbRELATIONS::Create(): in");
  TablePass state;
  state.afterTables = pass.scripts.BeginAside(kAfterTablesScript);
  for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS) state.relationNames.insert(relation.RDB$RELATION_NAME);
  if (pass.database.lowLevel) {
    WriteDescribedTables(pass, state);
    FinishAfterTables(pass, state);
    CountTables(pass, state);
    AddPassedOverAndSuspectRows(pass, state);
    return;
  }
  for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS) {
    if (pass.catalogue.Relation(relation.RDB$RELATION_ID) != &relation) LeaveOutSharedId(pass, relation, state);
  }
  WriteDescribedTables(pass, state);
  FinishAfterTables(pass, state);
  CountTables(pass, state);
  if (state.written > 0 || state.failed > 0) {
    // A failed table is wholly lost, a written one by the share it lost.
    const Rating rating = RateLoss((state.failed + state.sharesLost) / (state.written + state.failed),
                                   state.failed > 0 || state.anyLostOrGuessed);
    pass.observer.RateFile(rating.code);
    pass.observer.AddResult("Tables", std::to_string(state.written), rating.word, kTablesDescription);
  } else if (pass.catalogue.m_RDB$RELATIONS.empty()) {
    // Not even the system relations: the catalogue gave nothing.
    pass.observer.RateFile(RatePass(0, 1).code);
  }
  AddPassedOverAndSuspectRows(pass, state);
}
