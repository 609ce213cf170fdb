// The UDFs script of the recovered database: one declaration per external
// function.
#include <string>

#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"

int32_t CDatabase::CreateUDFs() {
  ScriptFile script = BeginPassScript("UDFs.sql");
  CRdbFUNCTIONS& functions = m_RDB$FUNCTIONS;
  for (functions.FirstRow(); !functions.AtEnd(); functions.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    // The server's own functions exist in every new database, and a function
    // without a module is written in PSQL: neither can be declared external.
    if (functions.RDB$SYSTEM_FLAG != 0 || functions.RDB$MODULE_NAME[0] == '\0') {
      Log().Info("Function is not an external one of the database; not declared", functions.RDB$FUNCTION_NAME);
      continue;
    }
    std::string arguments;
    WriteText(script, "DECLARE EXTERNAL FUNCTION " + SqlName(functions.RDB$FUNCTION_NAME));
    if (m_RDB$FUNCTION_ARGUMENTS.GetUdfArguments(functions.RDB$FUNCTION_NAME, functions.RDB$RETURN_ARGUMENT,
                                                 arguments) == kCancelled) {
      return kCancelled;
    }
    // Entry point and module come with their apostrophes doubled, ready for
    // the literals.
    WriteFormat(script, "\n\t%s\n\tENTRY_POINT '%s'\n\tMODULE_NAME '%s';\n\n", arguments.c_str(),
                functions.RDB$ENTRYPOINT, functions.RDB$MODULE_NAME);
  }
  return 0;
}
