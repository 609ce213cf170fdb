// The stored record formats: a descriptor blob of RDB$FORMATS decoded into
// items, a record's values taken out by those items, and a format laid out
// again from the columns the items describe. Input: version byte, the
// descriptor's length (u16), the descriptor, then the decoded record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "invariant.h"
#include "ods_choice.h"
#include "records/field_descriptor.h"
#include "records/field_type.h"
#include "records/record_format.h"
#include "records/value.h"

namespace {

// Every item of a descriptor takes 12 bytes at least.
constexpr size_t kSmallestItem = 12;

void CheckValues(const ByteView& record, const std::vector<FormatItem>& items) {
  for (const FormatItem& item : items) {
    const auto value = DecodeValue(record, item);
    if (!value) continue;
    // A value never reaches past its own item.
    Invariant(item.offset + size_t{item.length} <= record.Size());
    if (value->kind != Value::Kind::kText) continue;
    const uint8_t* first = record.Data() + item.offset;
    const auto* text = reinterpret_cast<const uint8_t*>(value->text.data());
    Invariant(value->text.empty() || (text >= first && text + value->text.size() <= first + item.length));
  }
}

std::vector<FieldDescriptor> ColumnsOf(const std::vector<FormatItem>& items, const OdsVersion& ods) {
  std::vector<FieldDescriptor> fields;
  for (size_t id = 0; id < items.size(); ++id) {
    const FormatItem& item = items[id];
    FieldDescriptor field;
    field.fieldType = FieldTypeOfItem(item.dataType, ods);
    field.isArray = item.dataType == item_type::kArray;
    field.length = item.dataType == item_type::kVarying && item.length >= 2 ? item.length - 2 : item.length;
    field.scale = item.scale;
    field.subType = item.subType;
    field.fieldId = static_cast<uint16_t>(id);
    field.computed = item.offset == 0;
    fields.push_back(field);
  }
  return fields;
}

// A laid-out format holds its null flags first, then every stored value on
// its boundary, none overlapping another, and is exactly as long as they.
void CheckLayout(const RecordFormat& format, const OdsVersion& ods) {
  if (format.items.empty()) return;
  uint32_t end = NullFlagBytes(format.items.size());
  for (const FormatItem& item : format.items) {
    if (item.offset == 0 || item.dataType == item_type::kNone) continue;
    Invariant(item.offset >= end && item.offset % ItemAlignment(item.dataType, ods) == 0);
    end = item.offset + item.length;
  }
  Invariant(format.length == RecordLength(format.items) || format.length == NullFlagBytes(format.items.size()));
  Invariant(format.length >= end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const OdsVersion ods = fuzz::OdsChoice(input.U8());
  const ByteView descriptor = input.Take(input.U16());
  const ByteView record = input.Rest();

  const std::vector<FormatItem> items = ParseFormatDescriptor(descriptor, ods);
  Invariant(items.size() * kSmallestItem <= descriptor.Size());
  const uint32_t length = RecordLength(items);
  for (const FormatItem& item : items) {
    const uint64_t end = std::min<uint64_t>(uint64_t{item.offset} + item.length, UINT32_MAX);
    if (item.offset != 0 && item.dataType != item_type::kNone) Invariant(end <= length);
  }
  CheckValues(record, items);
  if (items.size() <= 1024) CheckLayout(DeriveRecordFormat(ColumnsOf(items, ods), 1, ods), ods);
  return 0;
}
