// The stored record formats: a descriptor blob of RDB$FORMATS decoded into
// items, a record's values taken out by those items, a format laid out
// again from the columns the items describe, the older format a record of
// that length would have had, and the record's bytes read as an array's
// descriptor. Input: version byte, the descriptor's length (u16), the
// descriptor, then the decoded record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "invariant.h"
#include "ods_choice.h"
#include "records/array_descriptor.h"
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

// The first fields found for a record of that length lay out to exactly
// that length, and are fewer than the newer format has.
void CheckOlderFormat(const RecordFormat& newer, size_t length, const OdsVersion& ods) {
  const auto fields = FirstFieldsOfLength(newer, length, ods);
  if (!fields) return;
  Invariant(*fields >= 1 && *fields < newer.items.size());
  Invariant(FirstFieldsFormat(newer, *fields, 0, ods).length == length);
}

// An array's descriptor, when it reads at all, describes elements that lie
// inside the bytes after it, in bounds that run upwards.
void CheckArrayDescriptor(const ByteView& bytes) {
  const auto descriptor = ReadArrayDescriptor(bytes);
  if (!descriptor) return;
  Invariant(!descriptor->bounds.empty() && descriptor->bounds.size() <= 16 && descriptor->elementLength > 0);
  uint64_t elements = 1;
  for (const ArrayBound& bound : descriptor->bounds) {
    Invariant(bound.lower <= bound.upper);
    elements *= static_cast<uint64_t>(int64_t{bound.upper} - bound.lower + 1);
    Invariant(elements <= bytes.Size());
  }
  Invariant(elements * descriptor->elementLength <= bytes.Size());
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
  if (items.size() <= 1024) {
    const RecordFormat laidOut = DeriveRecordFormat(ColumnsOf(items, ods), 1, ods);
    CheckLayout(laidOut, ods);
    CheckOlderFormat(laidOut, record.Size(), ods);
  }
  CheckArrayDescriptor(record);
  return 0;
}
