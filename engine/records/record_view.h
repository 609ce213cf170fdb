// One decoded record: its bytes, exactly as long as they decoded, the
// format it was stored in and its number within the relation.
#pragma once

#include <cstdint>

#include "pages/byte_view.h"

struct RecordView {
  ByteView bytes;
  uint8_t format = 0;
  uint32_t recordNumber = 0;

  // The null flag of a field id; false where the record is too short to hold it.
  bool IsNull(uint32_t fieldId) const {
    const size_t byte = fieldId / 8;
    return bytes.Contains(byte, 1) && ((bytes.U8(byte) >> (fieldId % 8)) & 1) != 0;
  }
};
