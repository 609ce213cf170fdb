// Where a record the reading saw but could not place goes with its raw
// bytes, so that nothing read from the file is thrown away unseen. The
// reader that decides the loss hands it over; what keeps it (a file of the
// recovered folder) is the run's.
#pragma once

#include <cstdint>
#include <optional>

#include "pages/byte_view.h"

enum class QuarantineReason : uint8_t {
  kFormatLost,   // of a record format the catalogue no longer holds
  kMisshapen,    // decoded to another length than its format's
  kSlotPastPage, // its slot names bytes past the page's end: those within it are kept
};

struct QuarantinedRecord {
  uint16_t relationId = 0;
  uint32_t page = 0;
  uint32_t slot = 0;
  // The transaction of its version, where the record's header was read.
  std::optional<uint64_t> transaction;
  QuarantineReason reason = QuarantineReason::kMisshapen;
  // The length its slot gives; bytes may hold fewer (those on the page).
  uint32_t length = 0;
  ByteView bytes;
};

class QuarantineSink {
 public:
  virtual ~QuarantineSink() = default;
  virtual void Keep(const QuarantinedRecord& record) = 0;
};

// A table may be read more than once (Rewind); each slot goes to the sink
// once, on the first reading that reaches it: positions rise as a reading
// goes, so a position below the furthest kept was kept already.
class QuarantinePlace {
 public:
  bool IsNew(size_t entry, uint32_t slot) {
    const uint64_t position = (static_cast<uint64_t>(entry) << 32) | slot;
    if (kept_ && position <= furthest_) return false;
    kept_ = true;
    furthest_ = position;
    return true;
  }

 private:
  bool kept_ = false;
  uint64_t furthest_ = 0;
};
