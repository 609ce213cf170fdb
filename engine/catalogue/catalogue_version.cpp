/*
 * Finds the version of a file without its header page by weighing record lengths. One pass over
 * the pages tallies how long the whole system records of each relation decode, and each candidate
 * is then scored against that tally, so more candidates cost no further reading.
 */
#include "catalogue/catalogue_version.h"

#include <map>
#include <utility>

#include "catalogue/system_relation.h"
#include "pages/page_layout.h"
#include "pages/page_scan.h"
#include "records/data_page.h"
#include "records/record_format.h"
#include "records/record_header.h"
#include "records/record_unpack.h"

namespace {

constexpr uint16_t kBuiltInRelations = 32;
// The flags a whole primary record must not have: CountRecords skips a record with even one of
// them set, since its length would not be that of its layout.
constexpr uint16_t kWholeRecord = layout::kFlagDeleted | layout::kFlagBackVersion | layout::kFlagFragment |
                                  layout::kFlagIncomplete | layout::kFlagBlob;
// No system record of these versions is longer.
constexpr size_t kLongestRecord = 1 << 16;

// How many whole primary records of each built-in relation decode to each
// length.
using RecordLengths = std::map<std::pair<uint16_t, size_t>, size_t>;

// The room is the caller's and is overwritten by each record; only the decoded length is kept.
void CountRecords(const ByteView& page, const OdsVersion& ods, RecordLengths& lengths, std::vector<uint8_t>& room) {
  if (page.U8(layout::kPageTypeOffset) != layout::kDataPageType) return;
  const uint16_t relation = page.U16(layout::kDataRelationOffset);
  if (relation >= kBuiltInRelations) return;
  const uint32_t slots = SlotCount(page);
  for (uint32_t i = 0; i < slots; ++i) {
    const ByteView slot = SlotBytes(page, SlotAt(page, i));
    const auto header = ReadRecordHeader(slot, ods);
    if (!header || (header->flags & kWholeRecord) != 0) continue;
    const size_t length = DecodePiece(header->flags, slot.From(header->dataOffset), room.data(), room.size());
    ++lengths[{relation, length}];
  }
}

// The lengths must match exactly: a record one byte off counts for nothing. A relation the version
// does not have adds nothing either.
size_t Fitting(const RecordLengths& lengths, const OdsVersion& ods) {
  size_t fitting = 0;
  for (const auto& [key, count] : lengths) {
    const auto relation = BuiltInRelationOf(key.first, ods);
    if (relation && RecordLength(LayOutFields(relation->layout, ods)) == key.second) fitting += count;
  }
  return fitting;
}

}  // namespace

CatalogueVersion ChooseCatalogueVersion(const PageReader& pages, const std::vector<OdsVersion>& candidates,
                                        const CancelFlag& cancel, uint64_t endPage) {
  CatalogueVersion chosen;
  if (candidates.empty()) return chosen;
  // Stays the answer, with fittingRecords 0, when no record fits a candidate. Its record header
  // layout also serves the whole scan.
  chosen.ods = candidates.front();
  RecordLengths lengths;
  std::vector<uint8_t> room(kLongestRecord);
  // The versions before Firebird 3 share the record header.
  ForEachPage(
      pages, cancel, [&](uint32_t, const ByteView& page) { CountRecords(page, chosen.ods, lengths, room); }, endPage);
  for (const OdsVersion& candidate : candidates) {
    const size_t fitting = Fitting(lengths, candidate);
    // Strictly more, so the earlier candidate wins a tie. With scores 40, 40 and 55 the second
    // joins alike, then the third replaces the first and empties alike.
    if (fitting > chosen.fittingRecords) {
      chosen = {candidate, fitting, {}};
    } else if (fitting == chosen.fittingRecords && fitting != 0) {
      chosen.alike.push_back(candidate);
    }
  }
  return chosen;
}
