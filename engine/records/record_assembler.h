// A record version as it was before it was packed: the slot's own piece and,
// for a version too long for one page, the pieces its fragment chain names
// on other pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/byte_view.h"
#include "pages/read_context.h"
#include "records/page_slot_reader.h"
#include "records/record_header.h"
#include "records/slot_claims.h"

class PageReader;

class RecordAssembler {
 public:
  RecordAssembler(const PageReader& reader, const ReadContext& context);

  // Decodes the version whose slot bytes are record (header read from them)
  // into output and answers the bytes decoded. A chain that breaks off,
  // names a piece outside its page, a slot that holds no fragment or one
  // whose bytes another slot names, or a piece any record assembled here
  // already read (a loop included) ends the record there; its readers see
  // the short record by its length.
  size_t Assemble(const RecordHeader& header, const ByteView& record, uint8_t* output, size_t room);
  // Forgets the pieces read, for a new read of the relation.
  void ForgetPieces() { pieces_.Clear(); }
  // Pieces named again since.
  uint64_t PiecesNamedAgain() const { return pieces_.Refused(); }

 private:
  size_t FollowChain(const RecordHeader& head, uint8_t* output, size_t room, size_t decoded);
  bool IsOwnFragment(uint32_t pageNumber, uint16_t slot, const ByteView& piece);

  const ReadContext& context_;
  PageSlotReader pieceSlots_;
  SlotClaims pieces_;
};
