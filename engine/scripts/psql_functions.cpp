// The functions written in PSQL or for an external engine (Firebird 3 and
// later) that belong to no package, with their arguments in position order
// and a PSQL function's SQL SECURITY where it sets one. Functions of a
// module (UDFs) stay with the UDFs.
#include <map>
#include <optional>
#include <string>

#include "logger/logger.h"
#include "scripts/external_clause.h"
#include "scripts/parameter_type.h"
#include "scripts/psql_routine.h"
#include "scripts/sql_name.h"
#include "scripts/sql_security.h"
#include "scripts/usable_stored_text.h"

namespace {

// Position 0 describes the returned value.
constexpr int16_t kReturnedValue = 0;

struct Argument {
  std::string name;
  std::string type;
};

ParameterSource SourceOf(const CRdbFUNCTION_ARGUMENTS& row) {
  return {row.RDB$FIELD_SOURCE, row.RDB$RELATION_NAME,   row.RDB$FIELD_NAME,
          row.RDB$ARGUMENT_MECHANISM, row.RDB$NULL_FLAG, std::string(row.RDB$DEFAULT_SOURCE.Text())};
}

// "(A INTEGER, B TYPE OF D) RETURNS VARCHAR (10)", and DETERMINISTIC where
// the function was declared so; nothing when a default cannot be used.
std::optional<std::string> Header(const Catalogue& catalogue, Logger& log, const std::string& object,
                                  const CRdbFUNCTIONS& function) {
  std::map<int16_t, Argument> arguments;
  for (const CRdbFUNCTION_ARGUMENTS* row : catalogue.FunctionArguments(function.RDB$FUNCTION_NAME)) {
    if (!row->RDB$PACKAGE_NAME.empty() || row->RDB$ARGUMENT_POSITION < 0) continue;
    std::string name = SqlName(row->RDB$ARGUMENT_NAME);
    std::optional<std::string> type = ParameterType(catalogue, log, object + ", argument " + name, SourceOf(*row));
    if (!type) return std::nullopt;
    arguments[row->RDB$ARGUMENT_POSITION] = {std::move(name), std::move(*type)};
  }
  std::string header;
  for (const auto& [position, argument] : arguments) {
    if (position == kReturnedValue) continue;
    header += (header.empty() ? "(" : ", ") + argument.name + " " + argument.type;
  }
  if (!header.empty()) header += ") ";
  header += "RETURNS " + arguments[kReturnedValue].type;
  if (function.RDB$DETERMINISTIC_FLAG == 1) header += " DETERMINISTIC";
  return header;
}

}  // namespace

void CollectFunctions(PassContext& pass, std::vector<PsqlRoutine>& routines, int32_t& failed) {
  for (const CRdbFUNCTIONS& function : pass.catalogue.m_RDB$FUNCTIONS) {
    pass.ThrowIfCancelled();
    // The server's own functions exist in every new database, a package's
    // are written with it, and those with a module are UDFs.
    if (function.RDB$SYSTEM_FLAG != 0 || !function.RDB$PACKAGE_NAME.empty() || !function.RDB$MODULE_NAME.empty()) {
      continue;
    }
    std::string name = SqlName(function.RDB$FUNCTION_NAME);
    const std::string object = "FUNCTION " + name;
    std::optional<std::string> header = Header(pass.catalogue, pass.log, object, function);
    if (!header) {
      ++failed;
      continue;
    }
    // A function of an external engine has no source; the server needs its
    // module to take the declaration.
    std::string external = ExternalClause(function.RDB$ENGINE_NAME, function.RDB$ENTRYPOINT);
    if (!external.empty()) {
      routines.push_back({"FUNCTION", std::move(name), std::move(*header), {}, "", std::move(external)});
      continue;
    }
    const std::string_view source = function.RDB$FUNCTION_SOURCE.Text();
    if (source.empty()) {
      pass.log.ErrorFormat("Exception occured while trying to generate SQL for FUNCTION '%s' creation",
                           function.RDB$FUNCTION_NAME.c_str());
      ++failed;
      continue;
    }
    std::optional<std::string> body = UsableStoredText(source, StoredTextKind::kPsqlBody, pass.log, object, "source");
    if (!body) {
      ++failed;
      continue;
    }
    routines.push_back({"FUNCTION", std::move(name), *header + SqlSecurityClause(function.RDB$SQL_SECURITY),
                        std::move(*body), "BEGIN\n  RETURN NULL;\nEND"});
  }
}
