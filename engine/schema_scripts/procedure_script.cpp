// The Procedures script of the recovered database: stored procedures, PSQL
// functions and packages. Procedures and functions are first declared with
// empty bodies, then the packages are made, then the routines get their own
// bodies: any of them may call any other, or itself.
#include <string>
#include <vector>

#include "database/database.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "schema_scripts/pass_rating.h"
#include "schema_scripts/psql_package.h"
#include "schema_scripts/psql_routine.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/statement_terminator.h"

namespace {

const char* const kProceduresDescription =
    "Results of search and recover for procedures inside the corrupted data. Rating of this parameter is "
    "based on quantity of recovered procedures / total quantity of procedures.";

// All package headers go before the first package body, so a body may use the public members of
// any package, whatever the order of the catalogue.
std::vector<std::string> StatementsInOrder(const std::vector<PsqlRoutine>& routines,
                                           const std::vector<PsqlPackage>& packages) {
  std::vector<std::string> statements;
  for (const PsqlRoutine& routine : routines) statements.push_back(DeclarationStatement(routine));
  for (const PsqlPackage& package : packages) statements.push_back(PackageHeaderStatement(package));
  for (const PsqlPackage& package : packages) {
    // A package without a body gets its header statement alone.
    if (!package.body.empty()) statements.push_back(PackageBodyStatement(package));
  }
  for (const PsqlRoutine& routine : routines) statements.push_back(CompletionStatement(routine));
  return statements;
}

}  // namespace

// Collects everything before writing a statement. The terminator depends on all the texts, and a
// run cancelled while collecting leaves none of these statements in the script.
int32_t CDatabase::CreateProcedures() {
  ScriptFile script = BeginPassScript("Procedures.sql");
  std::vector<PsqlRoutine> routines;
  std::vector<PsqlPackage> packages;
  int32_t failedProcedures = 0;
  if (CollectProcedures(*this, routines, failedProcedures) == kCancelled) return kCancelled;
  // Taken before CollectFunctions appends to the same vector, so that the result row counts
  // procedures only.
  const auto procedures = static_cast<int32_t>(routines.size());
  if (CollectFunctions(*this, routines) == kCancelled) return kCancelled;
  if (CollectPackages(*this, packages) == kCancelled) return kCancelled;

  const std::vector<std::string> statements = StatementsInOrder(routines, packages);
  // PSQL bodies contain semicolons, at which isql would cut the statement short, so another
  // terminator is chosen with all the texts at hand.
  const std::string terminator = ChooseTerminator(statements);
  WriteText(script, "SET TERM " + terminator + " ;\n\n");
  for (const std::string& statement : statements) WriteText(script, statement + terminator + "\n\n");
  // Failures affect only the rating word, not the number shown: 8 procedures written and 2 failed
  // show as 8 with a ratio of 0.8, which is Good. Without a written procedure there is no row.
  if (procedures > 0) {
    AddResultRow("Procedures", std::to_string(procedures).c_str(), PassRating(procedures, failedProcedures),
                 kProceduresDescription);
  }
  // The chosen terminator is still in force here, so it has to end the very statement that brings
  // the semicolon back.
  WriteText(script, "SET TERM ; " + terminator + "\n\n");
  WriteText(script, "\n");
  return 0;
}
