/*
 * Decides whether the engine reads a structure version and puts that version into words. Firebird
 * versions are looked up in a table by major number, InterBase ones are checked against a range,
 * and the flag in the type tells the two apart.
 */
#include "pages/ods_support.h"

namespace {

struct KnownRange {
  uint8_t major;
  uint16_t lastMinor;
  const char* product;
};

// Firebird's versions the engine reads; Firebird 4's ODS 13.0 keeps
// Firebird 3's page and record layouts.
constexpr KnownRange kFirebird[] = {
    {10, 1, "Firebird 1"},
    {11, 2, "Firebird 2"},
    {12, 0, "Firebird 3"},
    {13, 0, "Firebird 4"},
};

// InterBase from 4 (ODS 8) to 2020 (ODS 18); the versions after 7 keep
// InterBase 7's layouts.
constexpr uint8_t kFirstInterBase = 8;
constexpr uint8_t kLastInterBase = 18;

// Null for a major version the table does not list.
const KnownRange* FirebirdRange(const OdsVersion& ods) {
  for (const KnownRange& range : kFirebird)
    if (range.major == ods.major) return &range;
  return nullptr;
}

}  // namespace

OdsSupport SupportOf(const OdsVersion& ods) {
  if (!ods.IsFirebird()) {
    const bool known = ods.type == 0 && ods.major >= kFirstInterBase && ods.major <= kLastInterBase;
    return known ? OdsSupport::kRead : OdsSupport::kUnknown;
  }
  // Must come before the lookup, where 13 ends at minor 0 and 13.1 would turn out unknown.
  if (ods.major == 13 && ods.minor == 1) return OdsSupport::kFirebird5;
  const KnownRange* range = FirebirdRange(ods);
  // So 11.2 is read, while 11.3 is unknown.
  return range != nullptr && ods.minor <= range->lastMinor ? OdsSupport::kRead : OdsSupport::kUnknown;
}

std::string OdsText(const OdsVersion& ods) {
  std::string text = "ODS " + std::to_string(ods.major) + "." + std::to_string(ods.minor);
  if (!ods.IsFirebird()) return text + (ods.type == 0 ? " (InterBase)" : "");
  if (ods.major == 13 && ods.minor == 1) return text + " (Firebird 5)";
  const KnownRange* range = FirebirdRange(ods);
  // The minor is not checked here, so 11.3 is still called Firebird 2.
  return range != nullptr ? text + " (" + range->product + ")" : text + " (Firebird)";
}
