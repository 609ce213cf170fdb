#include "records/record_assembler.h"

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "records/data_page.h"
#include "records/record_unpack.h"
#include "records/slot_overlaps.h"

namespace {

// Pieces a fragmented record may have at most: far more than a record of
// 64 KiB needs on the smallest pages, few enough to end any loop at once.
constexpr size_t kMaxPieces = 4096;

}  // namespace

// The server flags every piece after the first as a fragment, stores it in
// bytes of its own and names it from one record only: a slot that holds a
// record's head, shares its bytes with another slot or was read already
// (by this record, in a loop, or by another) would give its bytes twice.
bool RecordAssembler::IsOwnFragment(const ByteView& page, uint32_t pageNumber, uint16_t slot, const ByteView& piece) {
  return (piece.U16(layout::kRecordFlagsOffset) & layout::kFlagFragment) != 0 && slot < SlotCount(page) &&
         OverlappedSlot(page, slot) == kOverlapsNothing && pieces_.Claim(pageNumber, slot);
}

RecordAssembler::RecordAssembler(const PageReader& reader, const ReadContext& context)
    : reader_(reader), context_(context) {}

size_t RecordAssembler::Assemble(const RecordHeader& header, const ByteView& record, uint8_t* output, size_t room) {
  const size_t decoded = DecodePiece(header.flags, record.From(header.dataOffset), output, room);
  return header.IsIncomplete() ? FollowChain(header, output, room, decoded) : decoded;
}

size_t RecordAssembler::FollowChain(const RecordHeader& head, uint8_t* output, size_t room, size_t decoded) {
  // Each piece that has more to follow names the next by page and slot; the
  // last piece has a plain record header.
  piecePage_.resize(reader_.PageSize());
  uint32_t nextPage = head.nextPage;
  uint16_t nextSlot = head.nextSlot;
  try {
    for (size_t pieces = 0; pieces < kMaxPieces; ++pieces) {
      context_.cancel.ThrowIfSet();
      if (!reader_.ReadPage(nextPage, piecePage_.data())) break;
      const ByteView page(piecePage_.data(), piecePage_.size());
      const Slot slot = SlotAt(page, nextSlot);
      if (slot.length == 0 || !page.Contains(slot.offset, slot.length)) break;
      const ByteView piece = page.Sub(slot.offset, slot.length);
      const uint16_t flags = piece.U16(layout::kRecordFlagsOffset);
      const bool more = (flags & layout::kFlagIncomplete) != 0;
      const size_t headerSize = more ? layout::kFragmentHeaderSize : layout::kWholeHeaderSize;
      if (slot.length < headerSize) break;
      if (!IsOwnFragment(page, nextPage, nextSlot, piece)) {
        context_.log.ErrorFormat("the piece at page %u, slot %u is no fragment of this record's own; the record "
                                 "ends there",
                                 nextPage, static_cast<unsigned>(nextSlot));
        break;
      }
      decoded += DecodePiece(flags, piece.From(headerSize), output + decoded, room - decoded);
      if (!more || decoded >= room) break;
      nextPage = piece.U32(layout::kNextPiecePageOffset);
      nextSlot = piece.U16(layout::kNextPieceSlotOffset);
    }
  } catch (const EngineError& error) {
    if (error.IsCancel()) throw;
    context_.log.ErrorFormat("CTable::ReadRecord: unexpected error 0x%x", nextPage);
  }
  return decoded;
}
