#include "records/record_assembler.h"

#include <algorithm>

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "records/data_page.h"
#include "records/record_unpack.h"

namespace {

// Pieces a fragmented record may have at most: far more than a record of
// 64 KiB needs on the smallest pages, few enough to end any loop at once.
constexpr size_t kMaxPieces = 4096;

}  // namespace

RecordAssembler::RecordAssembler(const PageReader& reader, const ReadContext& context)
    : reader_(reader), context_(context) {}

size_t RecordAssembler::Assemble(const ByteView& record, uint8_t* output, size_t room) {
  if (record.Size() <= layout::kRecordFlagsOffset) return 0;
  const uint8_t flags = record.U8(layout::kRecordFlagsOffset);
  if (layout::IsFragmentedHead(flags)) {
    if (record.Size() < layout::kFragmentHeaderSize) return 0;
    const size_t decoded = UnpackRecord(record.From(layout::kFragmentHeaderSize), output, room);
    return FollowChain(record, output, room, decoded);
  }
  if (record.Size() < layout::kWholeHeaderSize) return 0;
  return UnpackRecord(record.From(layout::kWholeHeaderSize), output, room);
}

size_t RecordAssembler::FollowChain(const ByteView& head, uint8_t* output, size_t room, size_t decoded) {
  // Each piece that has more to follow names the next by page and slot; the
  // last piece has a plain record header.
  visited_.clear();
  piecePage_.resize(reader_.PageSize());
  ByteView piece = head;
  uint32_t pieceId = 0;
  try {
    while ((piece.U8(layout::kRecordFlagsOffset) & layout::kFlagIncomplete) != 0) {
      context_.cancel.ThrowIfSet();
      const uint32_t nextPage = piece.U32(layout::kNextPiecePageOffset);
      const uint16_t nextSlot = piece.U16(layout::kNextPieceSlotOffset);
      pieceId = nextPage;
      const uint64_t key = (static_cast<uint64_t>(nextPage) << 16) | nextSlot;
      if (std::find(visited_.begin(), visited_.end(), key) != visited_.end() || visited_.size() >= kMaxPieces) break;
      visited_.push_back(key);
      if (!reader_.ReadPage(nextPage, piecePage_.data())) break;
      const ByteView page(piecePage_.data(), piecePage_.size());
      const Slot slot = SlotAt(page, nextSlot);
      if (slot.length == 0 || !page.Contains(slot.offset, slot.length)) break;
      piece = page.Sub(slot.offset, slot.length);
      const size_t headerSize = (piece.U8(layout::kRecordFlagsOffset) & layout::kFlagIncomplete) != 0
                                    ? layout::kFragmentHeaderSize
                                    : layout::kWholeHeaderSize;
      if (slot.length < headerSize) break;
      decoded += UnpackRecord(piece.From(headerSize), output + decoded, room - decoded);
      if (decoded >= room) break;
    }
  } catch (const EngineError& error) {
    if (error.IsCancel()) throw;
    context_.log.ErrorFormat("CTable::ReadRecord: unexpected error 0x%x", pieceId);
  }
  return decoded;
}
