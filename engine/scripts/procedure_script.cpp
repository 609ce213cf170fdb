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
  // Every package header goes before the first package body, so a body can use the members of a
  // package that comes later in the list.
  for (const PsqlPackage& package : packages) statements.push_back(PackageHeaderStatement(package));
  for (const PsqlPackage& package : packages) {
    if (!package.body.empty()) statements.push_back(PackageBodyStatement(package));
  }
  for (const PsqlRoutine& routine : routines) {
    // An external routine is complete once declared and has an empty source, so an ALTER for it
    // would carry no body.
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
  // Both collectors append to the same vector, so this count must be taken before CollectFunctions
  // runs. With 5 procedures and 3 functions the vector ends at 8, and 8 - 5 gives the functions.
  const auto procedures = static_cast<int32_t>(routines.size());
  int32_t failedFunctions = 0;
  CollectFunctions(pass, routines, failedFunctions);
  const auto functions = static_cast<int32_t>(routines.size()) - procedures;
  int32_t failedPackages = 0;
  const std::vector<PsqlPackage> packages = CollectPackages(pass.catalogue, pass.log, failedPackages);

  const std::vector<std::string> statements = StatementsInOrder(routines, packages);
  // The bodies hold semicolons of their own, so isql needs another terminator to see where a
  // statement ends. It is chosen once, from the finished statements, because one choice has to
  // serve them all.
  const std::string terminator = ChooseTerminator(statements);
  script.Write("SET TERM " + terminator + " ;\n\n");
  for (const std::string& statement : statements) script.Write(statement + terminator + "\n\n");
  // A function or package left out is as lost as a procedure.
  pass.observer.Lost({.lostObjects = static_cast<uint64_t>(failedProcedures + failedFunctions + failedPackages)});
  pass.observer.Objects({.kind = "procedures",
                         .written = static_cast<uint64_t>(procedures),
                         .leftOut = static_cast<uint64_t>(failedProcedures)});
  pass.observer.Objects({.kind = "functions",
                         .written = static_cast<uint64_t>(functions),
                         .leftOut = static_cast<uint64_t>(failedFunctions)});
  pass.observer.Objects({.kind = "packages",
                         .written = packages.size(),
                         .leftOut = static_cast<uint64_t>(failedPackages)});
  // Counts objects, not statements: a PSQL routine is both declared and completed above but counts
  // once.
  const int32_t written = procedures + functions + static_cast<int32_t>(packages.size());
  const int32_t failed = failedProcedures + failedFunctions + failedPackages;
  // A database with no routines or packages gets no result row; without this test PassRating would
  // call it Poor, as it does for 0 written and 0 failed.
  if (written + failed > 0) {
    pass.observer.AddResult("Procedures", std::to_string(written), PassRating(written, failed),
                            kProceduresDescription);
  }
  // This line must itself end with the chosen terminator, which stays in force until isql has run
  // it.
  script.Write("SET TERM ; " + terminator + "\n\n");
  script.Write("\n");
  script.Close();
}
