// The UDFs script of the recovered database: one declaration per external
// function.
#include "logger/logger.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/sql_text.h"
#include "scripts/udf_arguments.h"

void WriteUdfScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("UDFs.sql");
  for (const CRdbFUNCTIONS& function : pass.catalogue.m_RDB$FUNCTIONS) {
    pass.ThrowIfCancelled();
    // The server's own functions exist in every new database, and a function
    // without a module is written in PSQL: neither can be declared external.
    if (function.RDB$SYSTEM_FLAG != 0 || function.RDB$MODULE_NAME.empty()) {
      pass.log.Info("Function is not an external one of the database; not declared",
                    function.RDB$FUNCTION_NAME.c_str());
      continue;
    }
    const std::string arguments =
        UdfArguments(pass.catalogue, function.RDB$FUNCTION_NAME, function.RDB$RETURN_ARGUMENT, pass.log);
    script.Write("DECLARE EXTERNAL FUNCTION " + SqlName(function.RDB$FUNCTION_NAME) + "\n\t" + arguments +
                 "\n\tENTRY_POINT " + StringLiteral(function.RDB$ENTRYPOINT) + "\n\tMODULE_NAME " +
                 StringLiteral(function.RDB$MODULE_NAME) + ";\n\n");
  }
  script.Close();
}
