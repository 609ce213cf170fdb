// The table pass: one definition script and its row scripts per user table,
// and the rating of how many tables came back.
#include <string>

#include "database/database.h"
#include "logger/logger.h"
#include "run/progress_reporter.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "schema_scripts/pass_rating.h"

namespace {

constexpr int16_t kFirstUserRelationId = 128;
constexpr int32_t kProgressForTables = 93;
// The walk stops at the failure after this many, the twenty-first.
constexpr int kMostUnexpectedFailures = 20;

const char* const kTablesDescription =
    "Results of search and recover for views inside the corrupted data. Rating of this parameter is "
    "based on quantity of recovered tables / total quantity of tables.";

// Stands the table on the record with that number again, or at its end.
void RestorePosition(CTable& table, uint32_t recordNumber) {
  // Searches from the first record by record number, so its cost grows with the position. If the
  // record is not found, the table stays at its end and the caller's walk ends too.
  for (int32_t moved = table.MoveFirst(true); !table.AtEnd(); moved = table.MoveNext(true)) {
    if (moved == kCancelled) return;
    if (moved == 0 && table.CurrentRecordNumber() == recordNumber) return;
  }
}

}  // namespace

int32_t CDatabase::CreateTables() {
  Log().Info("CDatabase::CreateTables(): in");
  return m_RDB$RELATIONS.Create();
}

// Walks the relations twice: once to count user tables for the progress step, once to recover
// them. Low-level recovery takes a separate route and does neither.
int32_t CRdbRELATIONS::Create() {
  Log().Info("CRdbRELATIONS::Create(): in");
  // A reference, so each IsCancelled call below sees the current state of the run.
  const RunState& run = TheRunState();
  if (run.LowLevelRecovery) return LLCreate();

  int32_t userRelations = 0;
  // The count serves only the progress display, so an exception here is logged and the recovery
  // goes on with the number reached.
  try {
    for (int32_t moved = MoveFirst(true); !AtEnd(); moved = MoveNext(true)) {
      if (moved == kCancelled || run.IsCancelled()) return kCancelled;
      int16_t relationId = 0;
      if (GetFieldValue(3, &relationId, sizeof relationId) == 0 && relationId >= kFirstUserRelationId) {
        ++userRelations;
      }
    }
  } catch (...) {
    Log().Error("CRdbRELATIONS::Create(): error when trying count users table");
  }
  // Whole-number division: 10 tables advance 9 each, and more than 93 tables advance 0.
  const int32_t step = userRelations > 0 ? kProgressForTables / userRelations : 0;

  int32_t result = 0;
  int written = 0;
  int failed = 0;
  int unexpected = 0;
  try {
    MoveFirst(true);
  } catch (...) {
    Log().Error("CRdbRELATIONS::Create(): error when accessing first table");
  }
  while (!AtEnd()) {
    if (run.IsCancelled()) return kCancelled;
    try {
      int16_t relationId = 0;
      GetFieldValue(3, &relationId, sizeof relationId);
      if (relationId != 0) {
        Log().InfoFormat("Found table with ID = %X. Trying to open", static_cast<unsigned>(relationId));
        // OpenTable searches this table itself; the walk goes on from the
        // record it stood on.
        const uint32_t current = CurrentRecordNumber();
        std::unique_ptr<CTable> table = database_->OpenTable(static_cast<uint16_t>(relationId));
        RestorePosition(*this, current);
        // The flag of the opened table decides whether it is a user table; the id limit used for
        // counting plays no part here.
        if (table && table->Info().systemFlag == 0) {
          try {
            result = table->Create();
            TheProgressReporter().Advance(step);
            ++written;
          } catch (...) {
            // A table that throws is counted as failed, and the walk still moves on to the next
            // record.
            Log().ErrorFormat("Error recovering table %s", table->Name());
            ++failed;
          }
          if (run.IsCancelled()) break;
        }
        table.reset();
        if (run.IsCancelled()) return kCancelled;
      }
      if (MoveNext(true) == kCancelled) return kCancelled;
    } catch (...) {
      Log().Info("CRdbRELATIONS::Create(): Unresolved exception");
      // An exception before MoveNext leaves the walk on the same record, which is then tried
      // again. Without this limit a record that throws each time would keep the loop running
      // forever.
      if (++unexpected > kMostUnexpectedFailures) break;
      ++failed;
    }
  }
  if (run.IsCancelled()) return kCancelled;

  // With no table written there is neither a rating nor a result row; the value returned is that
  // of the last Create that finished, or 0.
  if (written == 0) return result;
  const Rating rating = RatePass(written, failed);
  // The same rating is recorded twice: its code for the first result row, its word in the row
  // added here.
  SetFirstRowRating(rating.code);
  AddResultRow("Tables", std::to_string(written).c_str(), rating.word, kTablesDescription);
  return result;
}
