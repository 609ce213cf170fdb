/*
 * Collects the user packages with their header and body texts, from which the package statements
 * are built. The catalogue table is opened for this call alone and released when it returns.
 */
#include "catalogue/packages_table.h"
#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"
#include "schema_scripts/blob_text.h"
#include "schema_scripts/psql_package.h"
#include "schema_scripts/sql_name.h"

int32_t CollectPackages(CDatabase& database, std::vector<PsqlPackage>& packages) {
  const std::unique_ptr<CRdbPACKAGES> table = CRdbPACKAGES::OpenFromCatalogue(database);
  // Tested before the null check, so that a run cancelled during the opening is not reported as a
  // database without packages.
  if (TheRunState().IsCancelled()) return kCancelled;
  if (!table) return 0;
  CRdbPACKAGES& rows = *table;
  for (rows.FirstRow(); !rows.AtEnd(); rows.NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (rows.RDB$SYSTEM_FLAG != 0) continue;
    PsqlPackage package{SqlName(rows.RDB$PACKAGE_NAME), ReadBlobText(rows, rows.HeaderSource().Index()),
                        ReadBlobText(rows, rows.BodySource().Index())};
    // A readable body is dropped too, since a package body cannot be created without its header.
    if (package.header.empty()) {
      Log().ErrorFormat("Exception occured while trying to generate SQL for PACKAGE '%s' creation",
                        rows.RDB$PACKAGE_NAME);
      continue;
    }
    // A package declared but never given a body is written as it stands.
    packages.push_back(std::move(package));
  }
  return 0;
}
