// A record version as it was before it was packed: the slot's own piece and,
// for a version too long for one page, the pieces its fragment chain names
// on other pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/byte_view.h"
#include "pages/read_context.h"
#include "records/record_header.h"

class PageReader;

class RecordAssembler {
 public:
  RecordAssembler(const PageReader& reader, const ReadContext& context);

  // Decodes the version whose slot bytes are record (header read from them)
  // into output and answers the bytes decoded. A chain that breaks off,
  // loops or names a piece outside its page ends the record there; its
  // readers see the short record by its length.
  size_t Assemble(const RecordHeader& header, const ByteView& record, uint8_t* output, size_t room);

 private:
  size_t FollowChain(const RecordHeader& head, uint8_t* output, size_t room, size_t decoded);

  const PageReader& reader_;
  const ReadContext& context_;
  std::vector<uint8_t> piecePage_;
  std::vector<uint64_t> visited_;
};
