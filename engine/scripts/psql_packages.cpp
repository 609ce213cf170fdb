#include <optional>

#include "logger/logger.h"
#include "scripts/psql_package.h"
#include "scripts/sql_name.h"
#include "scripts/sql_security.h"
#include "scripts/usable_stored_text.h"

std::vector<PsqlPackage> CollectPackages(const Catalogue& catalogue, Logger& log, int32_t& failed) {
  std::vector<PsqlPackage> packages;
  for (const CRdbPACKAGES& row : catalogue.m_RDB$PACKAGES) {
    if (row.RDB$SYSTEM_FLAG != 0) continue;
    const std::string_view headerSource = row.RDB$PACKAGE_HEADER_SOURCE.Text();
    if (headerSource.empty()) {
      log.ErrorFormat("Exception occured while trying to generate SQL for PACKAGE '%s' creation",
                      row.RDB$PACKAGE_NAME.c_str());
      ++failed;
      continue;
    }
    const std::string name = SqlName(row.RDB$PACKAGE_NAME);
    const std::string object = "PACKAGE " + name;
    const std::optional<std::string> header =
        UsableStoredText(headerSource, StoredTextKind::kPsqlBody, log, object, "header");
    const std::string_view bodySource = row.RDB$PACKAGE_BODY_SOURCE.Text();
    const std::optional<std::string> body =
        bodySource.empty() ? std::string()
                           : UsableStoredText(bodySource, StoredTextKind::kPsqlBody, log, object, "body");
    // Left out whole when the body cannot be used: the header alone would
    // declare members no call could run.
    if (!header || !body) {
      ++failed;
      continue;
    }
    // A package declared but never given a body is written as it stands.
    packages.push_back({name, SqlSecurityClause(row.RDB$SQL_SECURITY), *header, *body});
  }
  return packages;
}
