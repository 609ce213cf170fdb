// The Triggers script of the recovered database: every trigger that is not
// the server's own, with its state, moment, events, position, SQL SECURITY
// where it sets one, and body or external entry point. The DDL triggers
// come last: they fire on the CREATE TRIGGER statements made after them.
#include <optional>
#include <string>
#include <vector>

#include "scripts/external_clause.h"
#include "scripts/pass_rating.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/sql_security.h"
#include "scripts/statement_terminator.h"
#include "scripts/trigger_type_text.h"
#include "scripts/usable_stored_text.h"
#include "scripts/written_objects.h"

namespace {

const char* const kTriggersDescription =
    "Results of search and recover for triggers inside the corrupted data. Rating of this parameter is based "
    "on quantity of recovered triggers / total quantity of triggers.";

// Nothing when the trigger's body is not one piece.
std::optional<std::string> TriggerStatement(const CRdbTRIGGERS& trigger, Logger& log) {
  const std::string name = SqlName(trigger.RDB$TRIGGER_NAME);
  std::string text = "CREATE TRIGGER " + name;
  const int64_t type = trigger.RDB$TRIGGER_TYPE;
  if (!IsDatabaseTrigger(type) && !IsDdlTrigger(type)) text += " FOR " + SqlName(trigger.RDB$RELATION_NAME);
  text += "\n";
  text += trigger.RDB$TRIGGER_INACTIVE != 0 ? "INACTIVE " : "ACTIVE ";
  text += TriggerTypeText(type);
  text += "POSITION " + std::to_string(trigger.RDB$TRIGGER_SEQUENCE) + "\n";
  // A trigger of an external engine has no source, and no SQL SECURITY.
  const std::string external = ExternalClause(trigger.RDB$ENGINE_NAME, trigger.RDB$ENTRYPOINT);
  if (!external.empty()) return text + external + "\n";
  const std::string security = SqlSecurityClause(trigger.RDB$SQL_SECURITY);
  if (!security.empty()) text += security.substr(1) + "\n";
  const std::optional<std::string> body =
      UsableStoredText(trigger.RDB$TRIGGER_SOURCE.Text(), StoredTextKind::kPsqlBody, log, "TRIGGER " + name, "source");
  if (!body) return std::nullopt;
  return text + *body + " \n";
}

}  // namespace

void WriteTriggerScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Triggers.sql");
  std::vector<std::string> statements;
  std::vector<std::string> ddlStatements;
  int32_t failed = 0;
  for (const CRdbTRIGGERS& trigger : pass.catalogue.m_RDB$TRIGGERS) {
    pass.ThrowIfCancelled();
    if (!IsWrittenTrigger(pass.catalogue, trigger)) continue;
    std::optional<std::string> statement = TriggerStatement(trigger, pass.log);
    if (!statement) {
      ++failed;
      continue;
    }
    (IsDdlTrigger(trigger.RDB$TRIGGER_TYPE) ? ddlStatements : statements).push_back(std::move(*statement));
  }
  statements.insert(statements.end(), ddlStatements.begin(), ddlStatements.end());
  const std::string terminator = ChooseTerminator(statements);
  script.Write("SET TERM " + terminator + " ;\n\n");
  for (const std::string& statement : statements) script.Write(statement + terminator + "\n");
  script.Write("SET TERM ; " + terminator + "\n\n");
  pass.observer.Lost({.lostObjects = static_cast<uint64_t>(failed)});
  pass.observer.Objects(
      {.kind = "triggers", .written = statements.size(), .leftOut = static_cast<uint64_t>(failed)});
  script.Close();
  if (!statements.empty() || failed > 0) {
    const auto written = static_cast<int32_t>(statements.size());
    pass.observer.AddResult("Triggers", std::to_string(written), PassRating(written, failed), kTriggersDescription);
  }
}
