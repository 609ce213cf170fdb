// The script set of the recovered database: the run script, database.sql and
// the twelve passes in the order the scripts must run.
#include <exception>

#include "catalogue/catalogue_layout.h"
#include "database/database.h"
#include "logger/logger.h"
#include "platform/settings_key.h"
#include "run/progress_reporter.h"
#include "run/run_settings.h"
#include "run/run_state.h"
#include "schema_scripts/script_file.h"
#include "table_scripts/sql_text.h"

namespace {

const char* const kUsageBlock =
    "@goto exit\n"
    ":invalidparam\n"
    "@echo usage:\n"
    "@echo run.bat [full path name for isql.exe]\n"
    "@echo sample:\n"
    "@echo runme.bat c:\\...\n"
    ":exit\n";

const char* const kFunctionDeclarations =
    "\n"
    "DECLARE EXTERNAL FUNCTION HEX2BLOB \n"
    "  CSTRING(32767), \n"
    "  BLOB \n"
    "  RETURNS PARAMETER 2 \n"
    "  ENTRY_POINT 'udf_hex2blob' MODULE_NAME 'vorl_udf.dll'; \n"
    "DECLARE EXTERNAL FUNCTION BLOB_APPEND_HEX \n"
    "  BLOB, \n"
    "  CSTRING(32767), \n"
    "  BLOB \n"
    "  RETURNS PARAMETER 3 \n"
    "  ENTRY_POINT 'udf_blob_append_hex' MODULE_NAME 'vorl_udf.dll'; \n"
    "DECLARE EXTERNAL FUNCTION FILE2BLOB \n"
    "  CSTRING(512), \n"
    "  BLOB \n"
    "  RETURNS PARAMETER 2 \n"
    "  ENTRY_POINT 'udf_file2blob' MODULE_NAME 'vorl_udf.dll';\n"
    "DECLARE EXTERNAL FUNCTION DATAFILE2BLOB \n"
    "  CSTRING(512), \n"
    "  CSTRING(12),\n"
    "  BLOB \n"
    "  RETURNS PARAMETER 3 \n"
    "  ENTRY_POINT 'udf_datafile2blob' MODULE_NAME 'vorl_udf.dll';\n";

struct Pass {
  int32_t (CDatabase::*run)();
  const char* startLine;
  const char* name;
};

const Pass kPasses[] = {
    {&CDatabase::CreateUDFs, "Pass 1: Creating UDFs...", "UDFs"},
    {&CDatabase::CreateExceptions, "Pass 2: Creating Exceptions...", "Exceptions"},
    {&CDatabase::CreateGenerators, "Pass 3: Creating Generators...", "Generators"},
    {&CDatabase::CreateDomains, "Pass 4: Creating Domains...", "Domains"},
    {&CDatabase::CreateTables, "Pass 5: Creating Tables...", "Tables"},
    {&CDatabase::CreateIndices, "Pass 6: Creating Indices...", "Indices"},
    {&CDatabase::CreateViews, "Pass 7: Creating Views...", "Views"},
    {&CDatabase::CreateProcedures, "Pass 8: Creating Procedures...", "Procedures"},
    {&CDatabase::CreateConstraints, "Pass 9: Creating Constraints...", "Constraints"},
    {&CDatabase::CreateRoles, "Pass 10: Creating Roles...", "Roles"},
    {&CDatabase::CreateGrants, "Pass 11: Creating Grants...", "Grants"},
    {&CDatabase::CreateTriggers, "Pass 12: Creating Triggers...", "Triggers"},
};

// A file name or password with an apostrophe must not end its literal.
std::string Literal(const std::string& text) {
  std::string literal;
  AppendStringLiteral(literal, text);
  return literal;
}

// database.sql connects with the default administrator password, the one a
// fresh server has, whatever the host passed for the other scripts.
std::string DefaultAdministratorPassword() { return ChooseRunPassword(nullptr); }

void WriteDatabaseScript(ScriptFile& runScript, const std::string& target) {
  ScriptFile script = CreateScriptFile("database.sql");
  AddRunLine(runScript, "database.sql");
  std::string password = DefaultAdministratorPassword();
  WriteText(script, "CONNECT " + Literal(target) + " USER 'SYSDBA' PASSWORD " + Literal(password) +
                        ";\nDROP DATABASE;\nCREATE DATABASE " + Literal(target) + " USER 'SYSDBA' PASSWORD " +
                        Literal(password) + ";\n");
  WriteText(script, "COMMIT;\n");
  WriteText(script, kFunctionDeclarations);
}

}  // namespace

ScriptFile CDatabase::BeginPassScript(const std::string& fileName) {
  ScriptFile script = CreateScriptFile(fileName);
  AddRunLine(runScript_, fileName);
  WriteText(script, connectLine_);
  return script;
}

int32_t CDatabase::Create() {
  int32_t result = 0;
  try {
    runScript_ = CreateScriptFile("runme.bat");
    WriteText(runScript_, kUsageBlock);
    // isql reads the database name of CONNECT itself and takes no doubled
    // apostrophe there, so quote characters in the file name become '_'.
    std::string target = std::string("Recovered_") + FileNamePart(inputPath_.c_str());
    for (char& c : target)
      if (c == '\'' || c == '"') c = '_';
    connectLine_ = "CONNECT " + Literal(target) + " USER 'SYSDBA' PASSWORD " + Literal(TheRunState().RunPassword) + ";\n";
    WriteDatabaseScript(runScript_, target);
    // The passes read fields of newer versions that only the file's own
    // catalogue lays out.
    ExtendSystemLayouts(*this);

    for (size_t i = 0; i < std::size(kPasses); ++i) {
      const Pass& pass = kPasses[i];
      Log().Info(pass.startLine);
      int32_t passResult = (this->*pass.run)();
      if (TheRunState().IsCancelled()) return kCancelled;
      result = passResult;
      Log().InfoFormat("Creating %s done with res = [%d].", pass.name, passResult);
      if (pass.run == &CDatabase::CreateDomains) TheProgressReporter().Report(20);
      if (pass.run == &CDatabase::CreateTables) TheProgressReporter().Report(80);
    }
    Log().Info("Recovery complete.");
    WriteText(runScript_, kUsageBlock);
    runScript_.Close();
    return result;
  } catch (...) {
    Log().Error("CDatabase::Create(): unresolved exception");
    runScript_.Close();
    return result;
  }
}
