// The header of a record version as a slot holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pages/byte_view.h"
#include "pages/ods_version.h"
#include "pages/page_layout.h"

struct RecordHeader {
  uint64_t transaction = 0;
  uint32_t backPage = 0;  // 0: no older version
  uint16_t backSlot = 0;
  uint16_t flags = 0;
  uint8_t format = 0;
  uint32_t nextPage = 0;  // of the next piece, when the record is fragmented
  uint16_t nextSlot = 0;
  size_t dataOffset = 0;  // where the packed data starts

  bool IsDeleted() const { return (flags & layout::kFlagDeleted) != 0; }
  bool IsIncomplete() const { return (flags & layout::kFlagIncomplete) != 0; }
  bool HasBackVersion() const { return backPage != 0; }
  bool HasDeltaBackVersion() const { return (flags & layout::kFlagDeltaBackVersion) != 0; }
};

// Nothing when the slot is too short for the header its flags call for.
std::optional<RecordHeader> ReadRecordHeader(const ByteView& slot, const OdsVersion& ods);
