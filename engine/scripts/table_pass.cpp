// The table pass: one definition script and its row scripts per user table,
// and the rating of how many tables came back.
#include <string>
#include <vector>

#include "logger/logger.h"
#include "scripts/pass_rating.h"
#include "scripts/schema_passes.h"
#include "scripts/table_script.h"

namespace {

constexpr int16_t kFirstUserRelationId = 128;
constexpr int32_t kProgressForTables = 93;

const char* const kTablesDescription =
    "Results of search and recover for views inside the corrupted data. Rating of this parameter is "
    "based on quantity of recovered tables / total quantity of tables.";

struct Counts {
  int written = 0;
  int failed = 0;
};

// Writes the relation's scripts when it opens as a user table. One table
// that fails costs only itself.
void WriteRelation(PassContext& pass, uint16_t relationId, int32_t step, Counts& counts) {
  std::unique_ptr<CTable> table = pass.database.OpenTable(relationId);
  if (!table || table->Info().systemFlag != 0) return;
  try {
    WriteTable(pass, *table);
    pass.observer.Advance(step);
    ++counts.written;
  } catch (const EngineError& error) {
    if (error.IsCancel()) throw;
    pass.log.ErrorFormat("Error recovering table %s: %s", table->Name().c_str(), error.what());
    ++counts.failed;
  } catch (const std::exception& error) {
    pass.log.ErrorFormat("Error recovering table %s: %s", table->Name().c_str(), error.what());
    ++counts.failed;
  }
}

// The relations of the data page index first, then the user relations of
// the catalogue that have no data page: their definitions still come back.
Counts WriteScannedTables(PassContext& pass) {
  Counts counts;
  for (const DataPageEntry& entry : pass.database.DataPages().Entries()) {
    pass.ThrowIfCancelled();
    WriteRelation(pass, static_cast<uint16_t>(entry.relationId), 0, counts);
  }
  std::vector<uint16_t> withoutPages;
  for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS) {
    if (relation.RDB$RELATION_ID >= kFirstUserRelationId &&
        pass.database.DataPages().Find(static_cast<uint16_t>(relation.RDB$RELATION_ID)) == nullptr) {
      withoutPages.push_back(static_cast<uint16_t>(relation.RDB$RELATION_ID));
    }
  }
  for (uint16_t relationId : withoutPages) {
    pass.ThrowIfCancelled();
    WriteRelation(pass, relationId, 0, counts);
  }
  return counts;
}

}  // namespace

void WriteTableScripts(PassContext& pass) {
  pass.log.Info("CRdbRELATIONS::Create(): in");
  if (pass.database.IsLowLevel()) {
    WriteScannedTables(pass);
    return;
  }
  int32_t userRelations = 0;
  for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS)
    if (relation.RDB$RELATION_ID >= kFirstUserRelationId) ++userRelations;
  const int32_t step = userRelations > 0 ? kProgressForTables / userRelations : 0;

  Counts counts;
  for (const CRdbRELATIONS& relation : pass.catalogue.m_RDB$RELATIONS) {
    pass.ThrowIfCancelled();
    if (relation.RDB$RELATION_ID == 0) continue;
    pass.log.InfoFormat("Found table with ID = %X. Trying to open", static_cast<unsigned>(relation.RDB$RELATION_ID));
    WriteRelation(pass, static_cast<uint16_t>(relation.RDB$RELATION_ID), step, counts);
  }
  if (counts.written == 0) return;
  const Rating rating = RatePass(counts.written, counts.failed);
  pass.observer.RateFile(rating.code);
  pass.observer.AddResult("Tables", std::to_string(counts.written), rating.word, kTablesDescription);
}
