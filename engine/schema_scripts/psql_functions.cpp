// The functions written in PSQL (Firebird 3 and later) that belong to no
// package, with their arguments in position order. External functions stay
// with the UDFs.
#include <map>
#include <string>

#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/parameter_type.h"
#include "schema_scripts/psql_routine.h"
#include "schema_scripts/sql_name.h"

namespace {

// Position 0 describes the returned value.
constexpr int16_t kReturnedValue = 0;

struct Argument {
  std::string name;
  std::string type;
};

ParameterSource SourceOf(CRdbFUNCTION_ARGUMENTS& row) {
  return {row.RDB$FIELD_SOURCE, row.RDB$RELATION_NAME,   row.RDB$FIELD_NAME,
          row.RDB$ARGUMENT_MECHANISM, row.RDB$NULL_FLAG, ReadBlobText(row, row.DefaultSource().Index())};
}

// "(A INTEGER, B TYPE OF D) RETURNS VARCHAR (10)", and DETERMINISTIC where
// the function was declared so.
int32_t BuildHeader(CDatabase& database, const CRdbFUNCTIONS& function, std::string& header) {
  std::map<int16_t, Argument> arguments;
  CRdbFUNCTION_ARGUMENTS& rows = database.m_RDB$FUNCTION_ARGUMENTS;
  for (rows.FirstRow(); !rows.AtEnd(); rows.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (std::string_view(rows.RDB$FUNCTION_NAME) != function.RDB$FUNCTION_NAME) continue;
    if (rows.RDB$PACKAGE_NAME[0] != '\0' || rows.RDB$ARGUMENT_POSITION < 0) continue;
    arguments[rows.RDB$ARGUMENT_POSITION] = {SqlName(rows.RDB$ARGUMENT_NAME),
                                             ParameterType(database, SourceOf(rows))};
  }
  header.clear();
  for (const auto& [position, argument] : arguments) {
    if (position == kReturnedValue) continue;
    header += (header.empty() ? "(" : ", ") + argument.name + " " + argument.type;
  }
  if (!header.empty()) header += ") ";
  header += "RETURNS " + arguments[kReturnedValue].type;
  if (function.RDB$DETERMINISTIC_FLAG == 1) header += " DETERMINISTIC";
  return 0;
}

void LogFailure(const char* functionName) {
  Log().ErrorFormat("Exception occured while trying to generate SQL for FUNCTION '%s' creation", functionName);
}

}  // namespace

int32_t CollectFunctions(CDatabase& database, std::vector<PsqlRoutine>& routines) {
  CRdbFUNCTIONS& rows = database.m_RDB$FUNCTIONS;
  for (rows.FirstRow(); !rows.AtEnd(); rows.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    // The server's own functions exist in every new database, a package's
    // are written with it, and those with a module are external ones.
    if (rows.RDB$SYSTEM_FLAG != 0 || rows.RDB$PACKAGE_NAME[0] != '\0' || rows.RDB$MODULE_NAME[0] != '\0') continue;
    try {
      PsqlRoutine function{"FUNCTION", SqlName(rows.RDB$FUNCTION_NAME), {}, {}, "BEGIN\n  RETURN NULL;\nEND"};
      if (BuildHeader(database, rows, function.header) == kCancelled) return kCancelled;
      function.source = ReadBlobText(rows, rows.FunctionSource().Index());
      // Functions of an external engine (no PSQL source) need that engine's
      // module, which a recovery cannot bring back.
      if (function.source.empty()) {
        LogFailure(rows.RDB$FUNCTION_NAME);
        continue;
      }
      routines.push_back(std::move(function));
    } catch (...) {
      LogFailure(rows.RDB$FUNCTION_NAME);
    }
  }
  return 0;
}
