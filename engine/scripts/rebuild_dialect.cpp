#include "scripts/rebuild_dialect.h"

#include <algorithm>

#include "logger/logger.h"
#include "records/field_type.h"

int RebuildDialect(const std::optional<int>& headerDialect, const Catalogue& catalogue, Logger& log) {
  if (headerDialect) return *headerDialect;
  const auto scaledDouble = std::find_if(catalogue.m_RDB$FIELDS.begin(), catalogue.m_RDB$FIELDS.end(),
                                         [](const CRdbFIELDS& domain) {
                                           return domain.RDB$FIELD_TYPE == field_type::kDouble &&
                                                  domain.RDB$FIELD_SCALE < 0;
                                         });
  if (scaledDouble != catalogue.m_RDB$FIELDS.end()) {
    log.ErrorFormat("The header's SQL dialect is lost: dialect 1 is used, as domain %s is a DOUBLE PRECISION with "
                    "a scale, which only dialect 1 makes",
                    scaledDouble->RDB$FIELD_NAME.c_str());
    return 1;
  }
  log.Error("The header's SQL dialect is lost and the catalogue does not tell it: dialect 3 is used");
  return 3;
}
