// Record formats of a user table, taken from the RDB$DESCRIPTOR blobs of
// RDB$FORMATS: where each field of a format lies in a decoded record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Data types of format items, as the server writes them.
namespace item_type {
enum : uint8_t {
  kText = 1,
  kVarying = 3,
  kShort = 8,
  kLong = 9,
  kQuad = 10,
  kReal = 11,
  kDouble = 12,
  kSqlDate = 14,
  kSqlTime = 15,
  kTimestamp = 16,
  kBlob = 17,
  kArray = 18,
  kInt64 = 19,
  kBoolean = 21,
};
}  // namespace item_type

struct FormatItem {
  uint8_t dataType;
  int8_t scale;
  uint16_t length;
  int16_t subType;
  uint16_t flags;
  uint32_t offset;  // from the start of the decoded record
};

struct RecordFormat {
  uint16_t number = 0;
  std::vector<FormatItem> items;  // indexed by field id
  // What a record of this format decodes to: up to the end of its last
  // stored value. 0 when no item says.
  uint32_t length = 0;
};

// The decoded length of records whose format holds these items; computed
// columns have items at offset 0 and take no room.
uint32_t RecordLength(const std::vector<FormatItem>& items);

// Decodes a descriptor blob in the layout of the current database
// (RunState's OdsVersion): 16-byte items for InterBase ODS 11 and later;
// 12-byte items otherwise, led by a 16-bit item count from Firebird ODS 12.
// Items that the blob does not hold whole are not returned.
std::vector<FormatItem> ParseFormatDescriptor(const uint8_t* blob, size_t length);
