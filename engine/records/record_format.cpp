#include "records/record_format.h"

#include <algorithm>

#include "records/field_type.h"

namespace {

constexpr size_t kItemSize = 12;
constexpr size_t kWideItemSize = 16;

FormatItem ReadItem(const ByteView& blob, size_t at) {
  FormatItem item;
  item.dataType = blob.U8(at);
  item.scale = static_cast<int8_t>(blob.U8(at + 1));
  item.length = blob.U16(at + 2);
  item.subType = blob.I16(at + 4);
  item.flags = blob.U16(at + 6);
  item.offset = blob.U32(at + 8);
  return item;
}

// InterBase ODS 11 widens every item to 16 bytes with unused bytes between
// the members.
FormatItem ReadWideItem(const ByteView& blob, size_t at) {
  FormatItem item;
  item.dataType = blob.U8(at + 1);
  item.scale = static_cast<int8_t>(blob.U8(at + 2));
  item.length = blob.U16(at + 4);
  item.subType = blob.I16(at + 8);
  item.flags = blob.U16(at + 10);
  item.offset = blob.U32(at + 12);
  return item;
}

uint32_t Aligned(uint32_t offset, uint32_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

// Gives the stored items their places one after the other in field id
// order, each at its type's alignment, after the null flags of them all;
// the others keep offset 0. Returns where the last one ends.
uint32_t PlaceItems(std::vector<FormatItem>& items, const std::vector<bool>& stored, const OdsVersion& ods) {
  uint32_t offset = NullFlagBytes(items.size());
  for (size_t id = 0; id < items.size(); ++id) {
    FormatItem& item = items[id];
    item.offset = 0;
    if (!stored[id]) continue;
    offset = Aligned(offset, ItemAlignment(item.dataType, ods));
    item.offset = offset;
    offset += item.length;
  }
  return offset;
}

// An item of a value the record stores: computed fields have none.
bool HasPlace(const FormatItem& item) { return item.dataType != item_type::kNone && item.offset != 0; }

// Where the values of the first k items with a place end, for every k, laid
// out one after the other from start.
std::vector<uint32_t> PrefixEnds(const std::vector<FormatItem>& items, uint32_t start, const OdsVersion& ods) {
  std::vector<uint32_t> ends(items.size() + 1, start);
  uint32_t offset = start;
  for (size_t id = 0; id < items.size(); ++id) {
    if (HasPlace(items[id])) offset = Aligned(offset, ItemAlignment(items[id].dataType, ods)) + items[id].length;
    ends[id + 1] = offset;
  }
  return ends;
}

}  // namespace

uint32_t NullFlagBytes(size_t fields) { return static_cast<uint32_t>(((fields + 32) & ~size_t{31}) / 8); }

uint32_t RecordLength(const std::vector<FormatItem>& items) {
  uint64_t length = 0;
  for (const FormatItem& item : items) {
    if (item.dataType == item_type::kNone || item.offset == 0) continue;
    length = std::max<uint64_t>(length, uint64_t{item.offset} + item.length);
  }
  // A damaged item that ends past 4 GiB leaves a length no record has.
  return static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX));
}

std::vector<FormatItem> ParseFormatDescriptor(const ByteView& blob, const OdsVersion& ods) {
  std::vector<FormatItem> items;
  if (ods.HasWideInterBaseNames()) {
    for (size_t at = 0; blob.Contains(at, kWideItemSize); at += kWideItemSize) items.push_back(ReadWideItem(blob, at));
    return items;
  }
  size_t at = 0;
  size_t count = blob.Size() / kItemSize;
  if (ods.IsFirebird3OrLater()) {
    if (!blob.Contains(0, 2)) return items;
    count = blob.U16(0);
    at = 2;
  }
  for (size_t i = 0; i < count && blob.Contains(at, kItemSize); ++i, at += kItemSize) {
    items.push_back(ReadItem(blob, at));
  }
  return items;
}

std::vector<FormatItem> LayOutFields(const std::vector<LayoutField>& fields, const OdsVersion& ods) {
  std::vector<FormatItem> items(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    FormatItem& item = items[i];
    item.dataType = ItemTypeOf(fields[i].fieldType);
    item.length = ItemLength(item.dataType, fields[i].length);
    item.subType = fields[i].subType;
    item.scale = fields[i].scale;
  }
  PlaceItems(items, std::vector<bool>(items.size(), true), ods);
  return items;
}

RecordFormat DeriveRecordFormat(const std::vector<FieldDescriptor>& fields, uint16_t number, const OdsVersion& ods) {
  RecordFormat format;
  format.number = number;
  if (fields.empty()) return format;
  const auto highest = std::max_element(fields.begin(), fields.end(), [](const FieldDescriptor& a, const FieldDescriptor& b) {
    return a.fieldId < b.fieldId;
  });
  format.items.assign(static_cast<size_t>(highest->fieldId) + 1, FormatItem{});
  std::vector<const FieldDescriptor*> byId(format.items.size(), nullptr);
  for (const FieldDescriptor& field : fields) {
    byId[field.fieldId] = &field;
    FormatItem& item = format.items[field.fieldId];
    item.dataType = field.isArray ? static_cast<uint8_t>(item_type::kArray) : ItemTypeOf(field.fieldType);
    item.length = ItemLength(item.dataType, field.length);
    item.scale = static_cast<int8_t>(field.scale);
    item.subType = field.subType;
  }
  std::vector<bool> stored(format.items.size(), false);
  for (size_t id = 0; id < format.items.size(); ++id) {
    stored[id] = byId[id] != nullptr && !byId[id]->computed && format.items[id].dataType != item_type::kNone;
  }
  format.length = PlaceItems(format.items, stored, ods);
  return format;
}

RecordFormat FirstFieldsFormat(const RecordFormat& newer, size_t fields, uint16_t number, const OdsVersion& ods) {
  RecordFormat format;
  format.number = number;
  format.items.assign(newer.items.begin(), newer.items.begin() + static_cast<std::ptrdiff_t>(std::min(fields, newer.items.size())));
  std::vector<bool> stored(format.items.size(), false);
  for (size_t id = 0; id < format.items.size(); ++id) stored[id] = HasPlace(format.items[id]);
  format.length = PlaceItems(format.items, stored, ods);
  return format;
}

// No value is aligned on more than 8 bytes and null flags take a multiple of
// 4, so the values of any first fields lie as they lie after 0 or 4 bytes of
// flags, moved on by a multiple of 8: two walks over the fields give where
// every count of first fields ends.
std::optional<size_t> FirstFieldsOfLength(const RecordFormat& newer, size_t length, const OdsVersion& ods) {
  const std::vector<uint32_t> afterNoFlags = PrefixEnds(newer.items, 0, ods);
  const std::vector<uint32_t> afterFourBytes = PrefixEnds(newer.items, 4, ods);
  for (size_t fields = 1; fields < newer.items.size(); ++fields) {
    const uint32_t flags = NullFlagBytes(fields);
    const uint32_t base = flags % 8;
    const uint32_t end = (base == 0 ? afterNoFlags[fields] : afterFourBytes[fields]) + (flags - base);
    if (end == length) return fields;
  }
  return std::nullopt;
}
