/*
 * Writes a value as a literal by the layout its record was written with. RecordItem and NewestItem
 * look a field up in two formats, SameStorage tells whether they differ, and AppendStoredLiteral
 * reads the bytes at the item's offset. RecordItem and AppendStoredLiteral depend on the table's
 * current record, so they must be called after the move to it and before the next one.
 */
#include "table_scripts/stored_value.h"

#include <cstring>
#include <string_view>

#include "table_scripts/sql_text.h"
#include "table_scripts/value_text.h"

namespace {

using namespace item_type;

template <typename T>
T Read(const uint8_t* at) {
  // Copying avoids a misaligned read, as an item's offset need not suit the type.
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::string IntegerLiteral(int64_t value, int8_t scale) {
  return scale == 0 ? FormatBigInt(value) : FormatScaled(value, scale);
}

const FormatItem* ItemOf(const RecordFormat& format, uint16_t fieldId) {
  // An id past the end of the items means that this format does not hold the field.
  return fieldId < format.items.size() ? &format.items[fieldId] : nullptr;
}

}  // namespace

const FormatItem* RecordItem(const CTable& table, uint16_t fieldId) {
  for (const RecordFormat& format : table.Info().formats)
    if (format.number == table.RecordFormatNumber()) return ItemOf(format, fieldId);
  return nullptr;
}

const FormatItem* NewestItem(const CTable& table, uint16_t fieldId) {
  const RecordFormat* newest = nullptr;
  // Formats are compared by number, so their order in the list does not matter.
  for (const RecordFormat& format : table.Info().formats)
    if (newest == nullptr || format.number > newest->number) newest = &format;
  return newest != nullptr ? ItemOf(*newest, fieldId) : nullptr;
}

bool SameStorage(const FormatItem& a, const FormatItem& b) {
  // The offset is left out, because a value that only moved within the record is still read the
  // same way.
  return a.dataType == b.dataType && a.length == b.length && a.scale == b.scale;
}

bool AppendStoredLiteral(const CTable& table, const FormatItem& item, bool hexText, std::string& out) {
  // A VARCHAR item's length counts its length word.
  if (item.offset + static_cast<size_t>(item.length) > table.DecodedLength()) return false;
  const uint8_t* at = table.Record() + item.offset;
  const auto appendText = [&](std::string_view text) {
    if (hexText || NeedsHexLiteral(text)) {
      AppendHexLiteral(out, text);
    } else {
      AppendStringLiteral(out, text);
    }
  };
  // Numbers, dates and booleans must have exactly the width of their type. An item with another
  // length returns false before out is touched, so the caller can still write the value another
  // way.
  switch (item.dataType) {
    case kText: appendText({reinterpret_cast<const char*>(at), item.length}); return true;
    case kVarying: {
      const uint16_t length = Read<uint16_t>(at);
      // An item of length 12 has a 2-byte length word and room for 10 bytes of text, so a length
      // word of 11 is refused.
      if (length + 2u > item.length) return false;
      appendText({reinterpret_cast<const char*>(at + 2), length});
      return true;
    }
    case kShort: if (item.length != 2) return false; out += IntegerLiteral(Read<int16_t>(at), item.scale); return true;
    case kLong: if (item.length != 4) return false; out += IntegerLiteral(Read<int32_t>(at), item.scale); return true;
    case kInt64: if (item.length != 8) return false; out += IntegerLiteral(Read<int64_t>(at), item.scale); return true;
    case kReal: if (item.length != 4) return false; out += FloatLiteral(Read<float>(at)); return true;
    case kDouble: if (item.length != 8) return false; out += DoubleLiteral(Read<double>(at)); return true;
    case kSqlDate: if (item.length != 4) return false; out += DateLiteral(Read<int32_t>(at)); return true;
    case kSqlTime: if (item.length != 4) return false; out += TimeLiteral(Read<uint32_t>(at)); return true;
    case kTimestamp:
      if (item.length != 8) return false;
      // The day number takes the first four bytes and the time of day the next four.
      out += TimestampLiteral(Read<int32_t>(at), Read<uint32_t>(at + 4));
      return true;
    case kBoolean: if (item.length != 1) return false; out += BooleanLiteral(at[0]); return true;
    default: return false;
  }
}
