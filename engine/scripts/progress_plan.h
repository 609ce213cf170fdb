// The one plan of a run's percentages, in the order the host sees them.
// Each stage has its own span, so the bar only rises and reaches 100 when
// the run's last file is written, however many tables the file holds.
#pragma once

#include <cstdint>

namespace progress_plan {

constexpr int32_t kInputRead = 10;       // the input's header and structure settled
constexpr int32_t kCatalogueRead = 15;   // the catalogue decoded
constexpr int32_t kTablesStart = 20;     // the passes before the tables written
constexpr int32_t kTablesEnd = 90;       // every table written
constexpr int32_t kScriptsWritten = 96;  // every pass written
constexpr int32_t kCleaningUp = 98;
constexpr int32_t kCleanedUp = 99;
constexpr int32_t kEnded = 100;  // the reports and the marker written

// Where the tables' span stands once done of total tables are written.
constexpr int32_t TablesProgress(int64_t done, int64_t total) {
  if (total <= 0 || done >= total) return kTablesEnd;
  if (done <= 0) return kTablesStart;
  return kTablesStart + static_cast<int32_t>((kTablesEnd - kTablesStart) * done / total);
}

}  // namespace progress_plan
