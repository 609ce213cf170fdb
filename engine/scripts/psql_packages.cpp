/*
 * Turns the user rows of RDB$PACKAGES into packages ready for statements, in catalogue order, with
 * names and security clauses already in SQL form.
 */
#include "logger/logger.h"
#include "scripts/psql_package.h"
#include "scripts/sql_name.h"
#include "scripts/sql_security.h"

std::vector<PsqlPackage> CollectPackages(const Catalogue& catalogue, Logger& log) {
  std::vector<PsqlPackage> packages;
  for (const CRdbPACKAGES& row : catalogue.m_RDB$PACKAGES) {
    if (row.RDB$SYSTEM_FLAG != 0) continue;
    PsqlPackage package{SqlName(row.RDB$PACKAGE_NAME), SqlSecurityClause(row.RDB$SQL_SECURITY),
                        std::string(row.RDB$PACKAGE_HEADER_SOURCE.Text()),
                        std::string(row.RDB$PACKAGE_BODY_SOURCE.Text())};
    // The server takes a body only for a declared package, so without a header the body is left
    // out too.
    if (package.header.empty()) {
      log.ErrorFormat("Exception occured while trying to generate SQL for PACKAGE '%s' creation",
                      row.RDB$PACKAGE_NAME.c_str());
      continue;
    }
    // A package declared but never given a body is written as it stands.
    packages.push_back(std::move(package));
  }
  return packages;
}
