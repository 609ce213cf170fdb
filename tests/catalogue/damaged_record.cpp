/*
 * Finds the record through the reader's own page list and record stream, works out where its slot
 * lies in the file, and overwrites only the slot's 16-bit length; the packed bytes stay in place.
 * The reader goes out of scope before the write.
 */
#include "damaged_record.h"

#include <fstream>

#include "catalogue/system_relation.h"
#include "pages/page_layout.h"
#include "reading_test_support.h"
#include "records/record_stream.h"

namespace catalogue_test {

namespace {

// The header and the first control byte of the packed data, which no longer
// has the bytes it announces.
constexpr uint16_t kCutLength = layout::kWholeHeaderSize + 1;

// Opened with in as well as out, since out alone would empty the file. The low byte goes first.
void WriteSlotLength(const std::filesystem::path& file, uint64_t at, uint16_t length) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(at));
  const char bytes[2] = {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
  out.write(bytes, 2);
}

}  // namespace

bool CutRecordShort(const std::filesystem::path& file, uint16_t relationId,
                    const std::function<bool(std::string_view decoded)>& wanted) {
  // 0 doubles as "not found": a length field lies at kDataSlotsOffset + 2 or later.
  uint64_t slotAt = 0;
  {
    auto database = reading_test::OpenDatabase(file);
    const BuiltInRelation relation = *BuiltInRelationOf(relationId, database->Context().ods);
    const auto pages =
        database->PagesOfRelations().OfSystemRelation(relation.name, relationId, relation.firstPointerPage).pages;
    if (!pages) return false;
    RecordStream records(database->Pages(), *pages, relationId, database->Context(), VersionChain::kRecordBufferSize);
    while (records.Next()) {
      const ByteView bytes = records.Record().bytes;
      if (!wanted(bytes.Text(0, bytes.Size()))) continue;
      const PageListEntry& entry = (*pages)[records.Entry()];
      // Record 12 on a page whose first record is 10 is in slot 2.
      const uint32_t slot = records.Record().recordNumber - entry.firstRecord;
      slotAt = static_cast<uint64_t>(entry.page) * database->Pages().PageSize() + layout::kDataSlotsOffset +
               layout::kSlotSize * slot + 2;
      break;
    }
  }
  if (slotAt == 0) return false;
  WriteSlotLength(file, slotAt, kCutLength);
  return true;
}

}  // namespace catalogue_test
