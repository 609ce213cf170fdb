// Opening the catalogue's system tables, and user tables through them.
#include <string>

#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"

namespace {

constexpr uint16_t kSystemTableCount = 32;

// The line that tells a system table could not be read; one of them has
// always carried its member's name.
std::string FailureMessage(const CSysTable& table) {
  const std::string name = table.Info().relationId == 7 ? std::string("m_") + table.Name() : table.Name();
  return "Can`t read system table " + name + "!";
}

// Null for an id without a line of its own, which the caller takes as nothing to log.
const char* OpenedMessage(uint16_t relationId) {
  switch (relationId) {
    case 0: return "m_RDB$PAGES was opened";
    case 2: return "m_RDB$FIELDS was opened";
    case 4: return "m_RDB$INDICES was opened";
    case 5: return "m_RDB$RELATION_FIELDS was opened";
    case 10: return "m_RDB$FILES was opened";
    case 14: return "m_RDB$FUNCTIONS was opened";
    case 20: return "m_RDB$GENERATORS was opened";
    case 27: return "m_RDB$PROCEDURE_PARAMETERS was opened";
    default: return nullptr;
  }
}

}  // namespace

// Opens the tables in id order, and a table that fails does not stop the others: result -4 is
// logged and the loop goes on, so 0 means the loop ran to its end. An exception ends it with -1
// and leaves the later ids unopened.
int32_t CDatabase::OpenAllSystemTables() {
  Log().Info("Opening system tables");
  try {
    for (uint16_t id = 0; id < kSystemTableCount; ++id) {
      CSysTable& table = *SystemTable(id);
      const int32_t result = table.Open(this);
      if (id == 0) Log().InfoFormat("pages size is %d", static_cast<int>(m_RDB$PAGES.PagesCount()));
      if (result == -4) Log().Error(FailureMessage(table).c_str());
      if (const char* opened = OpenedMessage(id)) Log().Info(opened);
      // Has to wait for table 0, whose rows it walks.
      if (id == 0) EnumAllSystemTables();
    }
    return 0;
  } catch (...) {
    Log().Error("Unresolved exception while opening system tables");
    return -1;
  }
}

// Collects the relation ids that RDB$PAGES mentions. A cancel or an exception stops the walk but
// keeps the ids found so far, and the exception ends here, so the opening of the remaining tables
// continues.
void CDatabase::EnumAllSystemTables() {
  relationIds_.reset();
  try {
    m_RDB$PAGES.MoveFirst(true);
    while (!m_RDB$PAGES.AtEnd() && !TheRunState().IsCancelled()) {
      int16_t relationId = 0;
      if (m_RDB$PAGES.GetFieldValue(1, &relationId, sizeof relationId) == 0) {
        // Without the cast a negative id would widen to a huge index; with it, -1 becomes 65535.
        relationIds_.set(static_cast<uint16_t>(relationId));
      }
      m_RDB$PAGES.MoveNext(true);
    }
  } catch (...) {
    Log().Error("EnumAllSystemTables(): enumeration was terminated unnormally");
  }
}

// Info must be filled from RDB$RELATIONS before Open runs on the table. The caller owns the
// result, and a failure or an exception on the way comes back as null.
std::unique_ptr<CTable> CDatabase::OpenTable(uint16_t relationId) {
  try {
    auto table = std::make_unique<CTable>();
    if (m_RDB$RELATIONS.GetTableProperties(relationId, table->Info()) != 0) {
      Log().ErrorFormat("Error opening table %d", relationId);
      return nullptr;
    }
    if (table->Open(this) != 0) return nullptr;
    return table;
  } catch (...) {
    Log().ErrorFormat("CDatabase::OpenTable: exception while opening table %d", relationId);
    return nullptr;
  }
}
