/*
 * Turns the outcome of reading a delta into result rows and a loss count, which the caller adds to
 * the run's losses. A refused delta ends the account early; one that was read can still lose the
 * end of its map, stale pages, or both.
 */
#include "run/delta_rows.h"

#include <string>

#include "run/result_lists.h"

LossAccount AddDeltaRows(const DeltaOutcome& delta) {
  LossAccount losses;
  if (delta.Needed()) {
    const char* rating = delta.ChangesMissing() ? "Poor" : "Good";
    const std::string what = delta.read ? "the changes since the lock are read from the delta"
                                        : "the changes since the lock are missing: no delta was read";
    AddResultRow("nbackup state", BackupStateName(delta.state), rating, what.c_str());
  }
  if (delta.path.empty()) return losses;
  if (!delta.read) {
    // refusal must hold a value whenever a path is set and the delta was not read.
    const std::string why = *delta.refusal + "; every change since the lock is missing";
    AddResultRow("Delta", delta.path.c_str(), "Not read", why.c_str());
    // Counts one for the whole delta, however many changes it held.
    ++losses.lostObjects;
    return losses;
  }
  const std::string given = std::to_string(delta.pagesFromDelta) + " pages read from the delta";
  AddResultRow("Delta", delta.path.c_str(), "Read", given.c_str());
  if (delta.cutShort) {
    AddResultRow("Delta map", "ends short", "Poor",
                 ("the changes of the pages it maps past there are missing: " + *delta.cutShort).c_str());
    ++losses.lostObjects;
  }
  if (!delta.stalePages.empty()) {
    const std::string count = std::to_string(delta.stalePages.size()) + " pages";
    AddResultRow("Stale pages", count.c_str(), "Poor",
                 "the delta should give them and cannot: read from the main file, as they may have been before the "
                 "lock (see the log)");
    // Counted page by page: a cut map and 3 stale pages give lostObjects 1 and stalePages 3.
    losses.stalePages = delta.stalePages.size();
  }
  return losses;
}
