// The Triggers script of the recovered database: every trigger that is not
// the server's own, with its state, moment, events, position and body.
#include <string>

#include "database/database.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"
#include "schema_scripts/trigger_type_text.h"

namespace {

constexpr uint32_t kTriggerSourceField = 4;

const char* const kTriggersDescription =
    "Results of search and recover for triggers inside the corrupted data. Rating of this parameter is based "
    "on quantity of recovered triggers / total quantity of triggers.";

}  // namespace

int32_t CDatabase::CreateTriggers() {
  ScriptFile script = BeginPassScript("Triggers.sql");
  WriteText(script, "SET TERM ^! ;\n\n");
  int32_t written = 0;
  CRdbTRIGGERS& triggers = m_RDB$TRIGGERS;
  for (triggers.FirstRow(); !triggers.AtEnd(); triggers.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (triggers.RDB$SYSTEM_FLAG != 0) continue;
    std::string head = "CREATE TRIGGER " + SqlName(triggers.RDB$TRIGGER_NAME);
    if (!IsDatabaseTrigger(triggers.RDB$TRIGGER_TYPE)) head += " FOR " + SqlName(triggers.RDB$RELATION_NAME);
    WriteText(script, head + "\n");
    WriteText(script, triggers.RDB$TRIGGER_INACTIVE != 0 ? "INACTIVE " : "ACTIVE ");
    WriteText(script, TriggerTypeText(triggers.RDB$TRIGGER_TYPE));
    WriteText(script, "POSITION " + std::to_string(triggers.RDB$TRIGGER_SEQUENCE) + "\n");
    WriteText(script, ReadBlobText(triggers, kTriggerSourceField) + " ");
    WriteText(script, "\n^!\n");
    ++written;
  }
  WriteText(script, "SET TERM ; ^!\n\n");
  if (written > 0) AddResultRow("Triggers", std::to_string(written).c_str(), "Good", kTriggersDescription);
  return 0;
}
