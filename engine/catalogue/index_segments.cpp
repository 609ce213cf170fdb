// The column list of an index from RDB$INDEX_SEGMENTS.
#include <cstring>
#include <string>

#include "catalogue/system_tables.h"
#include "run/run_state.h"
#include "schema_scripts/sql_name.h"

// Appends an index's column names to output, separated by commas and ordered by RDB$FIELD_POSITION
// whatever order the rows come in. Returns the number of segments found; with 0, output stays as
// it was.
int32_t CRdbINDEX_SEGMENTS::GetIndexSegments(const char* indexName, std::string& output) {
  constexpr int kSlots = 15;
  std::string slots[kSlots];
  int32_t count = 0;
  for (FirstRow(); !AtEnd(); NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (std::strcmp(RDB$INDEX_NAME, indexName) != 0) continue;
    // Keeps the position within the array.
    if (RDB$FIELD_POSITION < 0 || RDB$FIELD_POSITION >= kSlots) continue;
    slots[RDB$FIELD_POSITION] = SqlName(RDB$FIELD_NAME);
    ++count;
  }
  for (int32_t i = 0; i < count && i < kSlots; ++i) {
    if (i > 0) output += ", ";
    output += slots[i];
  }
  return count;
}
