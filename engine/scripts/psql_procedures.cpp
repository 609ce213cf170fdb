// The stored procedures of the database that belong to no package, with
// their parameters in parameter number order: PSQL ones with their SQL
// SECURITY where they set one, and those of an external engine.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "logger/logger.h"
#include "scripts/external_clause.h"
#include "scripts/parameter_type.h"
#include "scripts/psql_routine.h"
#include "scripts/sql_name.h"
#include "scripts/sql_security.h"
#include "scripts/usable_stored_text.h"

namespace {

constexpr int kSpareParameterEntries = 16;

struct Parameter {
  std::string name;
  std::string type;
};

std::string ParameterList(const std::vector<Parameter>& parameters, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    list += parameters[i].name + " " + parameters[i].type + (i + 1 < count ? ", " : ")");
  }
  return list;
}

ParameterSource SourceOf(const CRdbPROCEDURE_PARAMETERS& row) {
  return {row.RDB$FIELD_SOURCE, row.RDB$RELATION_NAME,   row.RDB$FIELD_NAME,
          row.RDB$PARAMETER_MECHANISM, row.RDB$NULL_FLAG, std::string(row.RDB$DEFAULT_SOURCE.Text())};
}

// The parameters part of the procedure's declaration, from its
// RDB$PROCEDURE_PARAMETERS rows; nothing when a default cannot be used.
std::optional<std::string> Header(const Catalogue& catalogue, Logger& log, const std::string& object,
                                  const CRdbPROCEDURES& procedure) {
  const int inputs = procedure.RDB$PROCEDURE_INPUTS;
  const int outputs = procedure.RDB$PROCEDURE_OUTPUTS;
  std::vector<Parameter> in(static_cast<size_t>(std::max(inputs, 0) + kSpareParameterEntries));
  std::vector<Parameter> out(static_cast<size_t>(std::max(outputs, 0) + kSpareParameterEntries));
  for (const CRdbPROCEDURE_PARAMETERS* parameter : catalogue.ProcedureParameters(procedure.RDB$PROCEDURE_NAME)) {
    // A package may hold a procedure of the same name.
    if (!parameter->RDB$PACKAGE_NAME.empty()) continue;
    std::vector<Parameter>* list = parameter->RDB$PARAMETER_TYPE == 0   ? &in
                                   : parameter->RDB$PARAMETER_TYPE == 1 ? &out
                                                                        : nullptr;
    if (list == nullptr) continue;
    const int16_t number = parameter->RDB$PARAMETER_NUMBER;
    if (number < 0 || static_cast<size_t>(number) >= list->size()) continue;
    std::string name = SqlName(parameter->RDB$PARAMETER_NAME);
    std::optional<std::string> type =
        ParameterType(catalogue, log, object + ", parameter " + name, SourceOf(*parameter));
    if (!type) return std::nullopt;
    (*list)[static_cast<size_t>(number)] = {std::move(name), std::move(*type)};
  }
  std::string header;
  if (inputs > 0) header += "(" + ParameterList(in, inputs);
  if (outputs > 0) header += " returns (" + ParameterList(out, outputs);
  return header;
}

}  // namespace

void CollectProcedures(PassContext& pass, std::vector<PsqlRoutine>& routines, int32_t& failed) {
  for (const CRdbPROCEDURES& procedure : pass.catalogue.m_RDB$PROCEDURES) {
    pass.ThrowIfCancelled();
    // The procedures of a package are written with their package.
    if (procedure.RDB$SYSTEM_FLAG != 0 || !procedure.RDB$PACKAGE_NAME.empty()) continue;
    std::string name = SqlName(procedure.RDB$PROCEDURE_NAME);
    const std::string object = "PROCEDURE " + name;
    std::optional<std::string> header = Header(pass.catalogue, pass.log, object, procedure);
    if (!header) {
      ++failed;
      continue;
    }
    // A procedure of an external engine has no source; the server needs its
    // module to take the declaration.
    std::string external = ExternalClause(procedure.RDB$ENGINE_NAME, procedure.RDB$ENTRYPOINT);
    if (!external.empty()) {
      routines.push_back({"PROCEDURE", std::move(name), std::move(*header), {}, "", std::move(external)});
      continue;
    }
    const std::string_view source = procedure.RDB$PROCEDURE_SOURCE.Text();
    if (source.empty()) {
      pass.log.ErrorFormat("Exception occured while trying to generate SQL for PROCEDURE '%s' creation",
                           procedure.RDB$PROCEDURE_NAME.c_str());
      ++failed;
      continue;
    }
    std::optional<std::string> body = UsableStoredText(source, StoredTextKind::kPsqlBody, pass.log, object, "source");
    if (!body) {
      ++failed;
      continue;
    }
    routines.push_back({"PROCEDURE", std::move(name), *header + SqlSecurityClause(procedure.RDB$SQL_SECURITY),
                        std::move(*body),
                        procedure.RDB$PROCEDURE_OUTPUTS > 0 ? "BEGIN\n  SUSPEND;\nEND" : "BEGIN\n  EXIT;\nEND"});
  }
}
