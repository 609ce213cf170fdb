// The Exceptions script of the recovered database.
#include "database/database.h"
#include "run/run_state.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"

int32_t CDatabase::CreateExceptions() {
  ScriptFile script = BeginPassScript("Exceptions.sql");
  CRdbEXCEPTIONS& exceptions = m_RDB$EXCEPTIONS;
  for (exceptions.FirstRow(); !exceptions.AtEnd(); exceptions.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    // The message comes with its apostrophes doubled, ready for the literal.
    WriteText(script, "CREATE EXCEPTION " + SqlName(exceptions.RDB$EXCEPTION_NAME) + " '" +
                          exceptions.RDB$MESSAGE + "';\n\n");
  }
  return 0;
}
