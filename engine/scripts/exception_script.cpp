// The Exceptions script of the recovered database.
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/sql_text.h"

// Writes one CREATE EXCEPTION per catalogue row, in catalogue order. The message goes through
// StringLiteral because it is free text that has to become one SQL literal.
void WriteExceptionScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Exceptions.sql");
  for (const CRdbEXCEPTIONS& exception : pass.catalogue.m_RDB$EXCEPTIONS) {
    pass.ThrowIfCancelled();
    script.Write("CREATE EXCEPTION " + SqlName(exception.RDB$EXCEPTION_NAME) + " " +
                 StringLiteral(exception.RDB$MESSAGE) + ";\n\n");
  }
  script.Close();
}
