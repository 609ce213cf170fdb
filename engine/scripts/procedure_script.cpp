// The Procedures script of the recovered database: stored procedures, PSQL
// functions and packages. Procedures and functions are first declared with
// empty bodies, then the packages are made, then the routines get their own
// bodies: any of them may call any other, or itself.
#include <string>
#include <vector>

#include "scripts/pass_rating.h"
#include "scripts/psql_package.h"
#include "scripts/psql_routine.h"
#include "scripts/schema_passes.h"
#include "scripts/statement_terminator.h"

namespace {

const char* const kProceduresDescription =
    "Results of search and recover for procedures inside the corrupted data. Rating of this parameter is "
    "based on quantity of recovered procedures / total quantity of procedures.";

std::vector<std::string> StatementsInOrder(const std::vector<PsqlRoutine>& routines,
                                           const std::vector<PsqlPackage>& packages) {
  std::vector<std::string> statements;
  for (const PsqlRoutine& routine : routines) statements.push_back(DeclarationStatement(routine));
  for (const PsqlPackage& package : packages) statements.push_back(PackageHeaderStatement(package));
  for (const PsqlPackage& package : packages) {
    if (!package.body.empty()) statements.push_back(PackageBodyStatement(package));
  }
  for (const PsqlRoutine& routine : routines) {
    if (!routine.IsExternal()) statements.push_back(CompletionStatement(routine));
  }
  return statements;
}

}  // namespace

void WriteProcedureScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Procedures.sql");
  std::vector<PsqlRoutine> routines;
  int32_t failedProcedures = 0;
  CollectProcedures(pass, routines, failedProcedures);
  const auto procedures = static_cast<int32_t>(routines.size());
  CollectFunctions(pass, routines);
  const std::vector<PsqlPackage> packages = CollectPackages(pass.catalogue, pass.log);

  const std::vector<std::string> statements = StatementsInOrder(routines, packages);
  const std::string terminator = ChooseTerminator(statements);
  script.Write("SET TERM " + terminator + " ;\n\n");
  for (const std::string& statement : statements) script.Write(statement + terminator + "\n\n");
  pass.observer.Lost({.lostObjects = static_cast<uint64_t>(failedProcedures)});
  pass.observer.Objects({.kind = "procedures",
                         .written = static_cast<uint64_t>(procedures),
                         .leftOut = static_cast<uint64_t>(failedProcedures)});
  if (procedures > 0) {
    pass.observer.AddResult("Procedures", std::to_string(procedures), PassRating(procedures, failedProcedures),
                            kProceduresDescription);
  }
  script.Write("SET TERM ; " + terminator + "\n\n");
  script.Write("\n");
  script.Close();
}
