// Older record versions are often stored as their differences from the newer
// version that names them: once unpacked, a control byte n < 128 is followed
// by n bytes that replace the newer version's bytes at the current place,
// and one of n >= 128 keeps the next 256 - n bytes as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pages/byte_view.h"

// Turns the newer version's bytes in record (room bytes of buffer) into the
// older version's and answers its length; nothing when the differences do
// not fit the buffer or end inside a group.
std::optional<size_t> ApplyDifferences(const ByteView& differences, uint8_t* record, size_t room);
