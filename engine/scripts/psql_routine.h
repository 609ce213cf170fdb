// A stored procedure or function written in PSQL. The Procedures script
// first declares every one with an empty body and completes them after the
// packages, because a body may call routines that come later, itself, or a
// package that calls it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scripts/pass_context.h"

struct PsqlRoutine {
  // "PROCEDURE" or "FUNCTION".
  const char* kind;
  // Ready for statements.
  std::string name;
  // The parameters and the RETURNS part.
  std::string header;
  // The body after AS, as the catalogue holds it.
  std::string source;
  // A body that compiles whatever the routine does: callers that select from
  // a procedure compile only when it suspends.
  const char* emptyBody;
  // For a routine of an external engine, "EXTERNAL NAME '...' ENGINE ...":
  // its declaration is all of it, and it has no body to complete.
  std::string external = {};

  bool IsExternal() const { return !external.empty(); }
};

inline std::string DeclarationStatement(const PsqlRoutine& routine) {
  if (routine.IsExternal())
    return std::string("CREATE ") + routine.kind + " " + routine.name + " " + routine.header + "\n" + routine.external;
  return std::string("CREATE ") + routine.kind + " " + routine.name + " " + routine.header + " AS\n" +
         routine.emptyBody + "\n";
}

inline std::string CompletionStatement(const PsqlRoutine& routine) {
  return std::string("ALTER ") + routine.kind + " " + routine.name + " " + routine.header + " AS\n" +
         routine.source + "\n\n";
}

// The database's stored procedures and functions that belong to no package,
// written in PSQL or for an external engine, each with its header and body,
// appended to routines. A PSQL routine whose body cannot be read, or whose
// body or a parameter's default is not one piece (see UsableStoredText), is
// logged, left out and counted in failed.
void CollectProcedures(PassContext& pass, std::vector<PsqlRoutine>& routines, int32_t& failed);
void CollectFunctions(PassContext& pass, std::vector<PsqlRoutine>& routines, int32_t& failed);
