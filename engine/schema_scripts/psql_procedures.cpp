// The stored procedures of the database that belong to no package, with
// their parameters in parameter number order.
#include <algorithm>
#include <string>
#include <vector>

#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/parameter_type.h"
#include "schema_scripts/psql_routine.h"
#include "schema_scripts/sql_name.h"

namespace {

constexpr uint32_t kProcedureSourceField = 5;
// Room for parameter numbers at or above the declared count, which a damaged catalogue may hold.
constexpr int kSpareParameterEntries = 16;

struct Parameter {
  std::string name;
  std::string type;
};

// Writes the closing parenthesis but not the opening one, which the caller puts in front: two
// parameters give "A INTEGER, B DATE)". The count must not exceed the size of the vector, and a
// count of 0 gives an empty text.
std::string ParameterList(const std::vector<Parameter>& parameters, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    list += parameters[i].name + " " + parameters[i].type + (i + 1 < count ? ", " : ")");
  }
  return list;
}

ParameterSource SourceOf(CRdbPROCEDURE_PARAMETERS& row) {
  return {row.RDB$FIELD_SOURCE, row.RDB$RELATION_NAME,   row.RDB$FIELD_NAME,
          row.RDB$PARAMETER_MECHANISM, row.RDB$NULL_FLAG, ReadBlobText(row, row.DefaultSource().Index())};
}

// The parameters part of the procedure's declaration, from its
// RDB$PROCEDURE_PARAMETERS rows.
int32_t BuildHeader(CDatabase& database, const CRdbPROCEDURES& procedure, std::string& header) {
  // These counts from the procedure's own row decide how many parameters are written; the
  // parameter rows only fill the entries.
  const int inputs = procedure.RDB$PROCEDURE_INPUTS;
  const int outputs = procedure.RDB$PROCEDURE_OUTPUTS;
  // A negative count would turn into a huge size when cast, so it is raised to 0 first. With 2
  // inputs the vector has 18 entries: numbers 0 to 17 are stored, 18 is skipped, and just the
  // first two are written.
  std::vector<Parameter> in(static_cast<size_t>(std::max(inputs, 0) + kSpareParameterEntries));
  std::vector<Parameter> out(static_cast<size_t>(std::max(outputs, 0) + kSpareParameterEntries));
  CRdbPROCEDURE_PARAMETERS& parameters = database.m_RDB$PROCEDURE_PARAMETERS;
  for (parameters.FirstRow(); !parameters.AtEnd(); parameters.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (std::string_view(parameters.RDB$PROCEDURE_NAME) != procedure.RDB$PROCEDURE_NAME) continue;
    // A package may hold a procedure of the same name.
    if (parameters.RDB$PACKAGE_NAME[0] != '\0') continue;
    // Type 0 is an input and 1 an output; a row with another type belongs to neither list and is
    // passed over.
    std::vector<Parameter>* list = parameters.RDB$PARAMETER_TYPE == 0   ? &in
                                   : parameters.RDB$PARAMETER_TYPE == 1 ? &out
                                                                        : nullptr;
    if (list == nullptr) continue;
    if (parameters.RDB$PARAMETER_NUMBER < 0 || static_cast<size_t>(parameters.RDB$PARAMETER_NUMBER) >= list->size()) {
      continue;
    }
    // The parameter number is the index, so the rows may come in any order. If a number occurs
    // twice, the later row replaces the earlier one.
    Parameter& entry = (*list)[parameters.RDB$PARAMETER_NUMBER];
    entry.name = SqlName(parameters.RDB$PARAMETER_NAME);
    entry.type = ParameterType(database, SourceOf(parameters));
  }
  header.clear();
  if (inputs > 0) header += "(" + ParameterList(in, inputs);
  // Inputs and outputs are written independently, so a procedure without inputs starts its header
  // with the returns part.
  if (outputs > 0) header += " returns (" + ParameterList(out, outputs);
  return 0;
}

void LogFailure(const char* procedureName) {
  Log().ErrorFormat("Exception occured while trying to generate SQL for PROCEDURE '%s' creation", procedureName);
}

}  // namespace

// Appends to routines and adds to failed without resetting either, so the caller sets their
// starting state. Each procedure needs a full walk of the parameter rows.
int32_t CollectProcedures(CDatabase& database, std::vector<PsqlRoutine>& routines, int32_t& failed) {
  CRdbPROCEDURES& rows = database.m_RDB$PROCEDURES;
  for (rows.FirstRow(); !rows.AtEnd(); rows.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    // The procedures of a package are written with their package.
    if (rows.RDB$SYSTEM_FLAG != 0 || rows.RDB$PACKAGE_NAME[0] != '\0') continue;
    try {
      // The last member is the temporary body for the first declaration. A procedure with outputs
      // gets SUSPEND, which makes it selectable, so that other routines can already select from
      // it.
      PsqlRoutine procedure{"PROCEDURE", SqlName(rows.RDB$PROCEDURE_NAME), {}, {},
                            rows.RDB$PROCEDURE_OUTPUTS > 0 ? "BEGIN\n  SUSPEND;\nEND" : "BEGIN\n  EXIT;\nEND"};
      if (BuildHeader(database, rows, procedure.header) == kCancelled) return kCancelled;
      procedure.source = ReadBlobText(rows, kProcedureSourceField);
      // Without its source the procedure cannot be completed later, so it is not declared either
      // and counts as failed.
      if (procedure.source.empty()) {
        LogFailure(rows.RDB$PROCEDURE_NAME);
        ++failed;
        continue;
      }
      routines.push_back(std::move(procedure));
    } catch (...) {
      // An exception costs this one procedure; the walk goes on with the next row.
      LogFailure(rows.RDB$PROCEDURE_NAME);
      ++failed;
    }
  }
  return 0;
}
