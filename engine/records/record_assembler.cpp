#include "records/record_assembler.h"

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "records/record_unpack.h"

namespace {

// Pieces a fragmented record may have at most: far more than a record of
// 64 KiB needs on the smallest pages, few enough to end any loop at once.
constexpr size_t kMaxPieces = 4096;

// A name that reaches a page or slot no piece can be in; a slot that is
// empty or leaves its page merely ends the chain.
bool NamesNoPiece(SlotFault fault) {
  return fault == SlotFault::kNoDataPage || fault == SlotFault::kNoSuchSlot || fault == SlotFault::kSharedBytes;
}

}  // namespace

// The server flags every piece after the first as a fragment, stores it in
// bytes of its own and names it from one record only: a slot that holds a
// record's head or was read already (by this record, in a loop, or by
// another) would give its bytes twice.
bool RecordAssembler::IsOwnFragment(uint32_t pageNumber, uint16_t slot, const ByteView& piece) {
  return (piece.U16(layout::kRecordFlagsOffset) & layout::kFlagFragment) != 0 && pieces_.Claim(pageNumber, slot);
}

RecordAssembler::RecordAssembler(const PageReader& reader, const ReadContext& context)
    : context_(context), pieceSlots_(reader, kMaxPieces, SharedSlots::kPassOver) {}

size_t RecordAssembler::Assemble(const RecordHeader& header, const ByteView& record, uint8_t* output, size_t room) {
  const size_t decoded = DecodePiece(header.flags, record.From(header.dataOffset), output, room);
  return header.IsIncomplete() ? FollowChain(header, output, room, decoded) : decoded;
}

size_t RecordAssembler::FollowChain(const RecordHeader& head, uint8_t* output, size_t room, size_t decoded) {
  // Each piece that has more to follow names the next by page and slot; the
  // last piece has a plain record header.
  uint32_t nextPage = head.nextPage;
  uint16_t nextSlot = head.nextSlot;
  pieceSlots_.StartWalk();
  try {
    for (;;) {
      context_.cancel.ThrowIfSet();
      const SlotRead read = pieceSlots_.Read(nextPage, nextSlot);
      if (!read.Found() && !NamesNoPiece(read.fault)) break;
      const ByteView& piece = read.bytes;
      const uint16_t flags = piece.U16(layout::kRecordFlagsOffset);
      const bool more = (flags & layout::kFlagIncomplete) != 0;
      const size_t headerSize = more ? layout::kFragmentHeaderSize : layout::kWholeHeaderSize;
      if (read.Found() && piece.Size() < headerSize) break;
      if (!read.Found() || !IsOwnFragment(nextPage, nextSlot, piece)) {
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
