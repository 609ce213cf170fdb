/*
 * Computes where each field of a record lies from the field descriptors alone. A first pass fills
 * one item per field id, in whatever order the fields come; a second walks the ids upwards to
 * assign offsets, because each place depends on the end of the one before.
 */
#include "catalogue/derived_format.h"

#include <algorithm>

#include "records/sql_type.h"

namespace {

using namespace item_type;

uint8_t ItemType(const FieldDescriptor& field) {
  // Comes before the type switch because an array field takes an 8-byte item whatever its
  // fieldType is.
  if (field.isArray != 0) return kArray;
  switch (field.fieldType) {
    case field_type::kChar: return kText;
    case field_type::kVarchar: return kVarying;
    case field_type::kSmallint: return kShort;
    case field_type::kInteger: return kLong;
    case field_type::kQuad: return kQuad;
    case field_type::kFloat: return kReal;
    case field_type::kDouble: return kDouble;
    case field_type::kDate: return kSqlDate;
    case field_type::kTime: return kSqlTime;
    case field_type::kTimestamp: return kTimestamp;
    case field_type::kBlob: return kBlob;
    case field_type::kInt64: return kInt64;
    case field_type::kBoolean:
    case field_type::kFirebirdBoolean: return kBoolean;
    // Zero marks a type with no known item; DeriveRecordFormat gives such a field no place in the
    // record.
    default: return 0;
  }
}

// An item's length counts a VARCHAR's length word.
uint16_t ItemLength(const FieldDescriptor& field, uint8_t type) {
  switch (type) {
    case kText: return field.length;
    case kVarying: return static_cast<uint16_t>(field.length + 2);
    case kShort: return 2;
    case kBoolean: return 1;
    case kQuad:
    case kDouble:
    case kTimestamp:
    case kBlob:
    case kArray:
    case kInt64: return 8;
    default: return 4;
  }
}

uint32_t Alignment(const FieldDescriptor& field, uint8_t type) {
  switch (type) {
    case kText:
    case kBoolean: return 1;
    case kVarying:
    case kShort: return 2;
    case kArray: return NeedsEightByteAlignment(field_type::kBlob) ? 8 : 4;
    default: return NeedsEightByteAlignment(field.fieldType) ? 8 : 4;
  }
}

// The null flags take whole 32-bit words, with room for one more field than
// the format describes.
uint32_t NullFlagBytes(size_t items) { return static_cast<uint32_t>(((items + 32) & ~size_t{31}) / 8); }

}  // namespace

RecordFormat DeriveRecordFormat(const std::vector<FieldDescriptor>& fields, uint16_t number) {
  RecordFormat format;
  format.number = number;
  // Without this return, the search for the highest id would yield the end iterator, which must
  // not be dereferenced.
  if (fields.empty()) return format;
  const auto highest = std::max_element(fields.begin(), fields.end(), [](const FieldDescriptor& a, const FieldDescriptor& b) {
    return a.fieldId < b.fieldId;
  });
  // Sized by the highest id, not the number of fields: ids 0, 1 and 4 make five items, with 2 and
  // 3 left at their defaults. Ids index both arrays, so they must not be negative.
  format.items.assign(static_cast<size_t>(highest->fieldId) + 1, FormatItem{});
  std::vector<const FieldDescriptor*> byId(format.items.size(), nullptr);
  for (const FieldDescriptor& field : fields) {
    byId[field.fieldId] = &field;
    FormatItem& item = format.items[field.fieldId];
    item.dataType = ItemType(field);
    item.length = ItemLength(field, item.dataType);
    item.scale = static_cast<int8_t>(field.scale);
    item.subType = field.subType;
  }
  // Stored values follow the null flags in field id order; computed columns
  // have an item but no place.
  uint32_t offset = NullFlagBytes(format.items.size());
  for (size_t id = 0; id < format.items.size(); ++id) {
    FormatItem& item = format.items[id];
    const FieldDescriptor* field = byId[id];
    // Skipped ids leave the offset where it is, so the next stored field closes up to the previous
    // one. They still count towards the null flags, which are sized from all items.
    if (field == nullptr || field->computed != 0 || item.dataType == 0) continue;
    const uint32_t alignment = Alignment(*field, item.dataType);
    // Rounds up to the next multiple of the alignment. After a SMALLINT at 4 the offset is 6, and
    // a field aligned to 4 goes to (6 + 3) / 4 * 4 = 8.
    offset = (offset + alignment - 1) / alignment * alignment;
    item.offset = offset;
    offset += item.length;
  }
  // The length ends with the last stored value, without padding after it.
  format.length = offset;
  return format;
}
