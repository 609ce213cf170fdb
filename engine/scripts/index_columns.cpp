/*
 * Puts each segment's name into the slot of its position, so rows may come in any order, then
 * joins the slots from the first.
 */
#include "scripts/index_columns.h"

#include "scripts/sql_name.h"

IndexColumns ColumnsOfIndex(const Catalogue& catalogue, const std::string& indexName) {
  constexpr int kSlots = 15;
  std::string slots[kSlots];
  IndexColumns columns;
  for (const CRdbINDEX_SEGMENTS* segment : catalogue.IndexSegments(indexName)) {
    // A position outside 0 to 14 would write past the array.
    if (segment->RDB$FIELD_POSITION < 0 || segment->RDB$FIELD_POSITION >= kSlots) continue;
    slots[segment->RDB$FIELD_POSITION] = SqlName(segment->RDB$FIELD_NAME);
    ++columns.segments;
  }
  for (int i = 0; i < columns.segments && i < kSlots; ++i) {
    if (i > 0) columns.list += ", ";
    columns.list += slots[i];
  }
  return columns;
}
