// One decoded record version: its bytes, exactly as long as they decoded,
// the format it was stored in, its number within the relation, and what it
// is to the committed state of the database.
#pragma once

#include <cstdint>

#include "pages/byte_view.h"

enum class VersionState : uint8_t {
  kRow,      // the newest committed version: a row
  kDeleted,  // the last committed data of a record whose deletion committed
  kOlder,    // a committed version older than the row or the deletion
  kDead,     // written by a transaction that rolled back
  kActive,   // written by a transaction that never ended
  kLimbo,    // written by a transaction left prepared
};

struct RecordView {
  ByteView bytes;
  uint8_t format = 0;
  uint32_t recordNumber = 0;
  uint64_t transaction = 0;
  VersionState state = VersionState::kRow;

  // The null flag of a field id; false where the record is too short to hold it.
  bool IsNull(uint32_t fieldId) const {
    const size_t byte = fieldId / 8;
    return bytes.Contains(byte, 1) && ((bytes.U8(byte) >> (fieldId % 8)) & 1) != 0;
  }
};
