// How a record's bytes lie in its slot, piece by piece (the first piece and
// each fragment are decoded by their own header's flags):
//
//   packed (every Firebird, and Firebird 5 whenever packing shortens it):
//     control byte c, then
//       c = 0          nothing (padding)
//       c in 1..127    c literal bytes follow
//       c in 0x80..0xFD  one byte follows, repeated 256 - c times (3..128)
//       c = 0xFF       u16 count (little-endian), one byte repeated count times
//       c = 0xFE       u32 count (little-endian), one byte repeated count times
//   as is (Firebird 5's flag 0x800 in the piece's header): the bytes themselves.
//
// The long repeats 0xFF and 0xFE came with ODS 13.1. No older encoder writes
// either byte as a control byte (its repeats are three bytes at least), so
// they need no version to be told apart: the packed bytes say which they are.
// Firebird 5 writes into an ODS 13.0 file it opens with the old repeats only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pages/byte_view.h"

// The most bytes a literal group or a short repeat writes: a run of 128. A
// decoding that ended with less room left than this may have ended for want
// of room; one that ended for want of room ended with less than this left.
constexpr size_t kLongestPackedGroup = 128;

// Decodes one packed piece into output and answers the bytes written. A
// group that the piece or the room cannot hold ends the decoding there,
// except a long repeat, which fills the room left.
size_t UnpackRecord(const ByteView& packed, uint8_t* output, size_t room);

// Decodes one stored piece by its header's flags: copied when stored as is,
// unpacked otherwise; no further than room either way.
size_t DecodePiece(uint16_t flags, const ByteView& stored, uint8_t* output, size_t room);
