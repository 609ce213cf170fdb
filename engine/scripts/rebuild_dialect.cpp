/*
 * Settles the dialect by weighing the header's value against the field types of the catalogue's
 * domains. Two predicates say which domains count as evidence, FirstDomain finds the first that
 * fits, and its name goes to the log with the choice it led to.
 */
#include "scripts/rebuild_dialect.h"

#include <algorithm>

#include "logger/logger.h"
#include "records/field_type.h"

namespace {

// The result points into the catalogue's own list, so it lives no longer than that; null means no
// domain fits.
const CRdbFIELDS* FirstDomain(const Catalogue& catalogue, bool (*wanted)(const CRdbFIELDS&)) {
  const auto found = std::find_if(catalogue.m_RDB$FIELDS.begin(), catalogue.m_RDB$FIELDS.end(), wanted);
  return found != catalogue.m_RDB$FIELDS.end() ? &*found : nullptr;
}

bool IsScaledDouble(const CRdbFIELDS& domain) {
  return domain.RDB$FIELD_TYPE == field_type::kDouble && domain.RDB$FIELD_SCALE < 0;
}

// The system's own domains are left aside: Firebird 3 keeps BIGINT ones in
// a dialect 1 database too.
bool IsDialect3Only(const CRdbFIELDS& domain) {
  if (domain.RDB$SYSTEM_FLAG != 0) return false;
  const int16_t type = domain.RDB$FIELD_TYPE;
  return type == field_type::kInt64 || type == field_type::kDate || type == field_type::kTime;
}

}  // namespace

int RebuildDialect(const std::optional<int>& headerDialect, const Catalogue& catalogue, Logger& log) {
  // An empty optional does not equal 1, so a lost header skips this check and the return after it.
  if (headerDialect == 1) {
    if (const CRdbFIELDS* domain = FirstDomain(catalogue, &IsDialect3Only)) {
      log.ErrorFormat("The header says SQL dialect 1, but domain %s is of a type only dialect 3 makes: dialect 3 "
                      "is used",
                      domain->RDB$FIELD_NAME.c_str());
      return 3;
    }
  }
  if (headerDialect) return *headerDialect;
  // Unlike the check above, this one also accepts system domains.
  if (const CRdbFIELDS* domain = FirstDomain(catalogue, &IsScaledDouble)) {
    log.ErrorFormat("The header's SQL dialect is lost: dialect 1 is used, as domain %s is a DOUBLE PRECISION with "
                    "a scale, which only dialect 1 makes",
                    domain->RDB$FIELD_NAME.c_str());
    return 1;
  }
  log.Error("The header's SQL dialect is lost and the catalogue does not tell it: dialect 3 is used");
  return 3;
}
