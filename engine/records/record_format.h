// Record formats of a user table, taken from the RDB$DESCRIPTOR blobs of
// RDB$FORMATS: where each field of a format lies in a decoded record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FormatItem {
  uint8_t dataType;
  int8_t scale;
  uint16_t length;
  int16_t subType;
  uint16_t flags;
  uint32_t offset;  // from the start of the decoded record
};

struct RecordFormat {
  uint16_t number;
  std::vector<FormatItem> items;  // indexed by field id
};

// Decodes a descriptor blob in the layout of the current database
// (RunState's OdsVersion): 16-byte items for InterBase ODS 11 and later;
// 12-byte items otherwise, led by a 16-bit item count from Firebird ODS 12.
// Items that the blob does not hold whole are not returned.
std::vector<FormatItem> ParseFormatDescriptor(const uint8_t* blob, size_t length);
