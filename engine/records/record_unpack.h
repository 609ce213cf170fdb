// Records are stored run-length packed: a control byte n below 128 is
// followed by n literal bytes; one of 128 or more by a byte that repeats
// 256 - n times.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pages/byte_view.h"

// The most bytes one group writes: a run of 128. A decoding that ended with
// less room left than this may have ended for want of room.
constexpr size_t kLongestPackedGroup = 128;

// Decodes one packed piece into output and answers the bytes written. A
// group that the piece or the room cannot hold ends the decoding there.
size_t UnpackRecord(const ByteView& packed, uint8_t* output, size_t room);
