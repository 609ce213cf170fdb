/*
 * Formats a relation's version counts as one log line.
 */
#include "records/passed_over.h"

#include "logger/logger.h"

void LogPassedOver(Logger& log, const char* relation, const VersionCounts& counts) {
  if (!counts.Any()) return;
  // The first figure is the sum of the three in brackets: 2 active, 1 dead and 0 limbo print as 3.
  // The casts give each argument the type %llu expects.
  log.InfoFormat("%s: passed over %llu versions of transactions that did not commit (%llu active, %llu dead, "
                 "%llu limbo) and %llu deleted records; %llu rows of transactions whose state is lost",
                 relation, static_cast<unsigned long long>(counts.active + counts.dead + counts.limbo),
                 static_cast<unsigned long long>(counts.active), static_cast<unsigned long long>(counts.dead),
                 static_cast<unsigned long long>(counts.limbo), static_cast<unsigned long long>(counts.deleted),
                 static_cast<unsigned long long>(counts.unknownState));
}
