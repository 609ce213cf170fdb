#include "pages/ods_support.h"

#include <cstddef>

namespace {

struct KnownRange {
  uint8_t major;
  uint16_t lastMinor;
  const char* product;
};

// Firebird's versions the engine reads; Firebird 4's ODS 13.0 keeps
// Firebird 3's page and record layouts, and Firebird 5's ODS 13.1 adds long
// repeats and unpacked records to them (records/record_unpack.h).
constexpr KnownRange kFirebird[] = {
    {10, 1, "Firebird 1"},
    {11, 2, "Firebird 2"},
    {12, 0, "Firebird 3"},
    {13, 1, "Firebird 4"},
};

// The versions without the Firebird flag the engine reads: ODS 10, which
// InterBase 6 and Firebird 1 share, and InterBase 7's ODS 11 with its wide
// names. InterBase 4 and 5 (ODS 8 and 9) lay the system relations out
// otherwise, and InterBase 2007 on (ODS 12 to 18) changed layouts that no
// file of theirs has been read against: such a file is refused rather than
// read as one of these.
constexpr KnownRange kInterBase[] = {
    {10, 1, "InterBase 6 or Firebird 1"},
    {11, 2, "InterBase 7"},
};

template <size_t N>
const KnownRange* RangeOf(const KnownRange (&ranges)[N], const OdsVersion& ods) {
  for (const KnownRange& range : ranges)
    if (range.major == ods.major) return &range;
  return nullptr;
}

const KnownRange* FirebirdRange(const OdsVersion& ods) { return RangeOf(kFirebird, ods); }

}  // namespace

OdsSupport SupportOf(const OdsVersion& ods) {
  if (!ods.IsFirebird()) {
    const KnownRange* range = ods.type == 0 ? RangeOf(kInterBase, ods) : nullptr;
    return range != nullptr && ods.minor <= range->lastMinor ? OdsSupport::kRead : OdsSupport::kUnknown;
  }
  const KnownRange* range = FirebirdRange(ods);
  return range != nullptr && ods.minor <= range->lastMinor ? OdsSupport::kRead : OdsSupport::kUnknown;
}

std::string OdsText(const OdsVersion& ods) {
  std::string text = "ODS " + std::to_string(ods.major) + "." + std::to_string(ods.minor);
  if (!ods.IsFirebird()) return text + (ods.type == 0 ? " (InterBase)" : "");
  if (ods.major == 13 && ods.minor == 1) return text + " (Firebird 5)";
  const KnownRange* range = FirebirdRange(ods);
  return range != nullptr && ods.minor <= range->lastMinor ? text + " (" + range->product + ")"
                                                           : text + " (Firebird)";
}
