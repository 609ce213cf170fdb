#include "records/record_format.h"

#include <algorithm>

#include "records/byte_view.h"
#include "run/run_state.h"

namespace {

constexpr uint8_t kFirebirdFlag = 0x80;
constexpr size_t kItemSize = 12;
constexpr size_t kWideItemSize = 16;

FormatItem ReadItem(const ByteView& blob, size_t at) {
  FormatItem item{};
  item.dataType = blob.U8(at);
  item.scale = static_cast<int8_t>(blob.U8(at + 1));
  item.length = blob.U16(at + 2);
  item.subType = static_cast<int16_t>(blob.U16(at + 4));
  item.flags = blob.U16(at + 6);
  item.offset = blob.U32(at + 8);
  return item;
}

// InterBase ODS 11 widens every item to 16 bytes with unused bytes between
// the members.
FormatItem ReadWideItem(const ByteView& blob, size_t at) {
  FormatItem item{};
  item.dataType = blob.U8(at + 1);
  item.scale = static_cast<int8_t>(blob.U8(at + 2));
  item.length = blob.U16(at + 4);
  item.subType = static_cast<int16_t>(blob.U16(at + 8));
  item.flags = blob.U16(at + 10);
  item.offset = blob.U32(at + 12);
  return item;
}

}  // namespace

std::vector<FormatItem> ParseFormatDescriptor(const uint8_t* data, size_t length) {
  std::vector<FormatItem> items;
  if (data == nullptr) return items;
  const ByteView blob(data, length);
  const OdsVersion& ods = TheRunState().OdsVersion;
  if (ods.type != kFirebirdFlag && ods.major >= 11) {
    for (size_t at = 0; blob.Contains(at, kWideItemSize); at += kWideItemSize) {
      if (TheRunState().IsCancelled()) break;
      items.push_back(ReadWideItem(blob, at));
    }
    return items;
  }
  size_t at = 0;
  size_t count = length / kItemSize;
  if (ods.type == kFirebirdFlag && ods.major >= 12) {
    if (!blob.Contains(0, 2)) return items;
    count = blob.U16(0);
    at = 2;
  }
  for (size_t i = 0; i < count && blob.Contains(at, kItemSize); ++i, at += kItemSize) {
    items.push_back(ReadItem(blob, at));
  }
  return items;
}

uint32_t RecordLength(const std::vector<FormatItem>& items) {
  uint32_t length = 0;
  for (const FormatItem& item : items) {
    if (item.dataType == 0 || item.offset == 0) continue;
    length = std::max(length, item.offset + item.length);
  }
  return length;
}
