// Where each field of a record lies once the record is decoded: the record
// formats of RDB$FORMATS for user relations, the built-in layouts of the
// system relations, and formats laid out from columns when the stored one is
// lost. A decoded record starts with its null flags, one bit per field id,
// in whole 32-bit words; the values follow, each aligned for its type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/byte_view.h"
#include "pages/ods_version.h"
#include "records/field_descriptor.h"

struct FormatItem {
  uint8_t dataType = 0;  // item_type
  int8_t scale = 0;
  uint16_t length = 0;   // bytes, a VARCHAR's length word included
  int16_t subType = 0;
  uint16_t flags = 0;
  uint32_t offset = 0;   // from the start of the decoded record
};

struct RecordFormat {
  uint16_t number = 0;
  std::vector<FormatItem> items;  // indexed by field id
  // What a record of this format decodes to: up to the end of its last
  // stored value. 0 when no item says.
  uint32_t length = 0;
};

// A field of a layout the engine knows itself.
struct LayoutField {
  std::string name;
  uint16_t fieldType = 0;
  int16_t subType = 0;
  uint16_t length = 0;  // declared bytes of a text
  int8_t scale = 0;
};

// Bytes of null flags before the values of a record of that many fields.
uint32_t NullFlagBytes(size_t fields);

// The decoded length of records whose format holds these items; computed
// columns have items at offset 0 and take no room. 0xFFFFFFFF, which no
// record is long, for items that end past it.
uint32_t RecordLength(const std::vector<FormatItem>& items);

// Decodes a descriptor blob of RDB$FORMATS in the layout of the file's
// version: 16-byte items for InterBase ODS 11 and later; 12-byte items
// otherwise, led by a 16-bit item count from Firebird 3 on. Items that the
// blob does not hold whole are not returned.
std::vector<FormatItem> ParseFormatDescriptor(const ByteView& blob, const OdsVersion& ods);

// The items of fields stored one after the other in field id order, the
// way the server lays out a format.
std::vector<FormatItem> LayOutFields(const std::vector<LayoutField>& fields, const OdsVersion& ods);

// A user table's record format laid out from its columns, for when the
// catalogue's own copy is lost: the server lays out a format the same way
// from the same columns, so a record of that format decodes to exactly the
// derived length. Computed columns have an item but no place.
RecordFormat DeriveRecordFormat(const std::vector<FieldDescriptor>& fields, uint16_t number, const OdsVersion& ods);

// The format a table had before fields were added to it: the first fields
// of a newer format, laid out again as the server lays them out.
RecordFormat FirstFieldsFormat(const RecordFormat& newer, size_t fields, uint16_t number, const OdsVersion& ods);

// The fewest first fields of a newer format (fewer than all) whose format
// FirstFieldsFormat makes ends at that length; nothing when none does. In
// time linear in the fields.
std::optional<size_t> FirstFieldsOfLength(const RecordFormat& newer, size_t length, const OdsVersion& ods);

// True when the two items store a value the same way.
inline bool SameStorage(const FormatItem& a, const FormatItem& b) {
  return a.dataType == b.dataType && a.length == b.length && a.scale == b.scale;
}
