/*
 * Reads the fixed header fields of a slot first, then lets the flags decide how long the header
 * is, where the packed data starts and whether a next piece is named.
 */
#include "records/record_header.h"

std::optional<RecordHeader> ReadRecordHeader(const ByteView& slot, const OdsVersion& ods) {
  if (!slot.Contains(0, layout::kWholeHeaderSize)) return std::nullopt;
  RecordHeader header;
  header.transaction = slot.U32(layout::kRecordTransactionOffset);
  header.backPage = slot.U32(layout::kRecordBackPageOffset);
  header.backSlot = slot.U16(layout::kRecordBackSlotOffset);
  header.flags = slot.U16(layout::kRecordFlagsOffset);
  header.format = slot.U8(layout::kRecordFormatOffset);
  // The flag bit counts only from Firebird 3 on; in other files it is ignored.
  const bool longTransaction = ods.IsFirebird3OrLater() && (header.flags & layout::kFlagLongTransaction) != 0;
  if (header.IsIncomplete()) {
    if (!slot.Contains(0, layout::kFragmentHeaderSize)) return std::nullopt;
    header.nextPage = slot.U32(layout::kNextPiecePageOffset);
    header.nextSlot = slot.U16(layout::kNextPieceSlotOffset);
    header.dataOffset = layout::kFragmentHeaderSize;
  } else {
    header.dataOffset = longTransaction ? layout::kLongWholeHeaderSize : layout::kWholeHeaderSize;
    if (!slot.Contains(0, header.dataOffset)) return std::nullopt;
  }
  if (longTransaction) {
    // The high 16 bits are stored apart: high 1 and low 5 give 4294967301.
    header.transaction |= static_cast<uint64_t>(slot.U16(layout::kRecordTransactionHighOffset)) << 32;
  }
  return header;
}
