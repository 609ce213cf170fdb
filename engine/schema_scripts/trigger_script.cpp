// The Triggers script of the recovered database: every trigger that is not
// the server's own, with its state, moment, events, position and body. The
// DDL triggers come last: they fire on the CREATE TRIGGER statements made
// after them.
#include <string>
#include <vector>

#include "database/database.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"
#include "schema_scripts/statement_terminator.h"
#include "schema_scripts/trigger_type_text.h"

namespace {

constexpr uint32_t kTriggerSourceField = 4;

const char* const kTriggersDescription =
    "Results of search and recover for triggers inside the corrupted data. Rating of this parameter is based "
    "on quantity of recovered triggers / total quantity of triggers.";

// Builds the whole statement except its terminator, which is not known until all triggers have
// been collected.
std::string TriggerStatement(CRdbTRIGGERS& trigger) {
  std::string text = "CREATE TRIGGER " + SqlName(trigger.RDB$TRIGGER_NAME);
  const int64_t type = trigger.RDB$TRIGGER_TYPE;
  // Only a table or view trigger names a relation; database and DDL triggers have none, so the FOR
  // part is left out.
  if (!IsDatabaseTrigger(type) && !IsDdlTrigger(type)) text += " FOR " + SqlName(trigger.RDB$RELATION_NAME);
  text += "\n";
  text += trigger.RDB$TRIGGER_INACTIVE != 0 ? "INACTIVE " : "ACTIVE ";
  text += TriggerTypeText(type);
  // POSITION is joined directly to the type text, which therefore has to bring its own white space
  // at the end.
  text += "POSITION " + std::to_string(trigger.RDB$TRIGGER_SEQUENCE) + "\n";
  // The stored source is appended unchanged, and no AS is added in front of it.
  text += ReadBlobText(trigger, kTriggerSourceField) + " ";
  return text + "\n";
}

}  // namespace

// Gathers the statements in memory first, because both the final order and the terminator depend
// on the complete set. Cancellation during the walk therefore writes no trigger at all.
int32_t CDatabase::CreateTriggers() {
  ScriptFile script = BeginPassScript("Triggers.sql");
  std::vector<std::string> statements;
  // Kept apart during the walk, since DDL triggers may stand anywhere in the catalogue. Each group
  // keeps its catalogue order.
  std::vector<std::string> ddlStatements;
  CRdbTRIGGERS& triggers = m_RDB$TRIGGERS;
  for (triggers.FirstRow(); !triggers.AtEnd(); triggers.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (triggers.RDB$SYSTEM_FLAG != 0) continue;
    (IsDdlTrigger(triggers.RDB$TRIGGER_TYPE) ? ddlStatements : statements).push_back(TriggerStatement(triggers));
  }
  // Joined before the terminator is chosen, so that the choice takes the DDL trigger bodies into
  // account too.
  statements.insert(statements.end(), ddlStatements.begin(), ddlStatements.end());
  const std::string terminator = ChooseTerminator(statements);
  WriteText(script, "SET TERM " + terminator + " ;\n\n");
  for (const std::string& statement : statements) WriteText(script, statement + terminator + "\n");
  // Ended by the chosen terminator, as a semicolon does not end a statement until this one has
  // run.
  WriteText(script, "SET TERM ; " + terminator + "\n\n");
  const auto written = static_cast<int32_t>(statements.size());
  // The number includes the DDL triggers; with no triggers there is no result row.
  if (written > 0) AddResultRow("Triggers", std::to_string(written).c_str(), "Good", kTriggersDescription);
  return 0;
}
