/*
 * Reports a relation's skipped records in up to two lines: an error for slots with shared bytes,
 * and an information line for versions left out by transaction state or deletion.
 */
#include "records/passed_over.h"

#include "logger/logger.h"

void LogPassedOver(Logger& log, const char* relation, const VersionCounts& counts) {
  if (counts.overlapping != 0) {
    log.ErrorFormat("%s: passed over %llu slots whose bytes another slot names, or older versions and fragments "
                    "that another record already read",
                    relation, static_cast<unsigned long long>(counts.overlapping));
  }
  // Overlapping slots have their own line above, so they are taken out here. With 3 passed over,
  // all 3 overlapping, and no unknown states the sum is 0 and the second line is left out.
  if (counts.PassedOver() - counts.overlapping + counts.unknownState == 0) return;
  log.InfoFormat("%s: passed over %llu versions of transactions that did not commit (%llu active, %llu dead, "
                 "%llu limbo) and %llu deleted records; %llu rows of transactions whose state is lost",
                 relation, static_cast<unsigned long long>(counts.active + counts.dead + counts.limbo),
                 static_cast<unsigned long long>(counts.active), static_cast<unsigned long long>(counts.dead),
                 static_cast<unsigned long long>(counts.limbo), static_cast<unsigned long long>(counts.deleted),
                 static_cast<unsigned long long>(counts.unknownState));
}
