// The table pass of low-level recovery: the relations found by the file scan
// rather than the rows of RDB$RELATIONS.
#include <vector>

#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"

namespace {

constexpr int16_t kFirstUserRelationId = 128;

}  // namespace

int32_t CRdbRELATIONS::LLCreate() {
  Log().Info("CRdbRELATIONS::LLCreate: in");
  const RunState& run = TheRunState();
  int32_t result = 0;
  // Writes one relation's scripts; false when the run was cancelled.
  const auto write = [&](uint32_t relationId) {
    if (run.IsCancelled()) return false;
    try {
      std::unique_ptr<CTable> table = database_->OpenTable(static_cast<uint16_t>(relationId));
      if (!table) return true;
      if (table->Info().systemFlag == 0) {
        try {
          result = table->Create();
        } catch (...) {
          Log().ErrorFormat("CRdbRELATIONS::LLCreate: Error recovering table %s", table->Name());
        }
        if (run.IsCancelled()) return false;
      }
    } catch (...) {
      Log().Info("CRdbRELATIONS::LLCreate: Unresolved exception");
    }
    return !run.IsCancelled();
  };

  for (const DataPageEntry& entry : database_->DataPages().Entries()) {
    if (!write(entry.relationId)) return run.IsCancelled() ? kCancelled : result;
  }

  // A user table without a single data page never shows up in the scan, yet
  // its definition is still in the catalogue and later passes refer to it.
  std::vector<uint16_t> withoutPages;
  try {
    for (int32_t moved = MoveFirst(true); !AtEnd(); moved = MoveNext(true)) {
      if (moved == kCancelled || run.IsCancelled()) return kCancelled;
      int16_t relationId = 0;
      if (GetFieldValue(3, &relationId, sizeof relationId) == 0 && relationId >= kFirstUserRelationId &&
          database_->FindDataPages(static_cast<uint16_t>(relationId)) == nullptr) {
        withoutPages.push_back(static_cast<uint16_t>(relationId));
      }
    }
  } catch (...) {
    Log().Info("CRdbRELATIONS::LLCreate: Unresolved exception");
  }
  for (uint16_t relationId : withoutPages) {
    if (!write(relationId)) return kCancelled;
  }
  return run.IsCancelled() ? kCancelled : result;
}
