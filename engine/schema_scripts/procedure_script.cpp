// The Procedures script of the recovered database. Every procedure is first
// declared with an empty body and then given its own: a body may call
// procedures that come later in the catalogue, or itself.
#include <string>
#include <vector>

#include "catalogue/find_by_name.h"
#include "database/database.h"
#include "logger/logger.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/pass_rating.h"
#include "schema_scripts/script_file.h"
#include "schema_scripts/sql_name.h"

namespace {

constexpr uint32_t kProcedureSourceField = 5;
constexpr int kSpareParameterEntries = 16;

const char* const kProceduresDescription =
    "Results of search and recover for procedures inside the corrupted data. Rating of this parameter is "
    "based on quantity of recovered procedures / total quantity of procedures.";

struct Parameter {
  std::string name;
  std::string type;
};

struct Procedure {
  std::string name;
  std::string header;
  std::string source;
  bool selectable;
};

std::string ParameterList(const std::vector<Parameter>& parameters, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    list += parameters[i].name + " " + parameters[i].type + (i + 1 < count ? ", " : ")");
  }
  return list;
}

// The parameters part of the procedure's declaration, from its
// RDB$PROCEDURE_PARAMETERS rows in parameter number order.
int32_t BuildHeader(CDatabase& database, const CRdbPROCEDURES& procedure, std::string& header) {
  const int inputs = procedure.RDB$PROCEDURE_INPUTS;
  const int outputs = procedure.RDB$PROCEDURE_OUTPUTS;
  std::vector<Parameter> in(static_cast<size_t>(std::max(inputs, 0) + kSpareParameterEntries));
  std::vector<Parameter> out(static_cast<size_t>(std::max(outputs, 0) + kSpareParameterEntries));
  CRdbPROCEDURE_PARAMETERS& parameters = database.m_RDB$PROCEDURE_PARAMETERS;
  for (parameters.FirstRow(); !parameters.AtEnd(); parameters.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (std::string_view(parameters.RDB$PROCEDURE_NAME) != procedure.RDB$PROCEDURE_NAME) continue;
    std::vector<Parameter>* list = parameters.RDB$PARAMETER_TYPE == 0   ? &in
                                   : parameters.RDB$PARAMETER_TYPE == 1 ? &out
                                                                        : nullptr;
    if (list == nullptr) continue;
    if (parameters.RDB$PARAMETER_NUMBER < 0 || static_cast<size_t>(parameters.RDB$PARAMETER_NUMBER) >= list->size()) {
      continue;
    }
    Parameter& entry = (*list)[parameters.RDB$PARAMETER_NUMBER];
    entry.name = SqlName(parameters.RDB$PARAMETER_NAME);
    const int32_t found = FindByName(database.m_RDB$FIELDS, parameters.RDB$FIELD_SOURCE);
    if (found == kCancelled) return kCancelled;
    if (found >= 0) database.m_RDB$FIELDS.GetDomainType(nullptr, entry.type, database);
  }
  header.clear();
  if (inputs > 0) header += "(" + ParameterList(in, inputs);
  if (outputs > 0) header += " returns (" + ParameterList(out, outputs);
  return 0;
}

}  // namespace

int32_t CDatabase::CreateProcedures() {
  ScriptFile script = BeginPassScript("Procedures.sql");
  WriteText(script, "SET TERM ^! ;\n\n");
  std::vector<Procedure> procedures;
  int32_t failed = 0;
  CRdbPROCEDURES& rows = m_RDB$PROCEDURES;
  for (rows.FirstRow(); !rows.AtEnd(); rows.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (rows.RDB$SYSTEM_FLAG != 0) continue;
    try {
      Procedure procedure{SqlName(rows.RDB$PROCEDURE_NAME), {}, {}, rows.RDB$PROCEDURE_OUTPUTS > 0};
      if (BuildHeader(*this, rows, procedure.header) == kCancelled) return kCancelled;
      procedure.source = ReadBlobText(rows, kProcedureSourceField);
      // A procedure of a package keeps its body in the package, which this
      // catalogue does not hold; declared alone it would be a different object.
      if (procedure.source.empty()) {
        Log().ErrorFormat("Exception occured while trying to generate SQL for PROCEDURE '%s' creation",
                          rows.RDB$PROCEDURE_NAME);
        ++failed;
        continue;
      }
      procedures.push_back(std::move(procedure));
    } catch (...) {
      Log().ErrorFormat("Exception occured while trying to generate SQL for PROCEDURE '%s' creation",
                        rows.RDB$PROCEDURE_NAME);
      ++failed;
    }
  }
  for (const Procedure& procedure : procedures) {
    // A caller that selects from a procedure compiles only when the
    // procedure suspends.
    WriteFormat(script, "CREATE PROCEDURE %s %s AS\nBEGIN\n  %s;\nEND\n^!\n\n", procedure.name.c_str(),
                procedure.header.c_str(), procedure.selectable ? "SUSPEND" : "EXIT");
  }
  for (const Procedure& procedure : procedures) {
    WriteText(script, "ALTER PROCEDURE " + procedure.name + " " + procedure.header + " AS\n" + procedure.source +
                          "\n\n^!\n");
  }
  const auto written = static_cast<int32_t>(procedures.size());
  if (written > 0) {
    AddResultRow("Procedures", std::to_string(written).c_str(), PassRating(written, failed),
                 kProceduresDescription);
  }
  WriteText(script, "SET TERM ; ^!\n\n");
  WriteText(script, "\n");
  return 0;
}
