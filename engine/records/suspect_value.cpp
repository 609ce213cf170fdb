/*
 * Judges one field of a record and returns the reason it cannot be genuine, or nothing when no
 * check objects. SuspectValue first tests the raw bytes, that is the item's place in the record
 * and a varying text's length word, and then hands the decoded value to SuspectDecoded, which
 * picks a check by the value's kind. The first failed check ends the search, so a value with
 * several faults reports one. No state is kept between calls.
 */
#include "records/suspect_value.h"

#include <string_view>

#include "records/field_type.h"

namespace {

// The code points of text, or nothing when it is no well-formed UTF-8: a
// lead byte the encoding has not, a sequence cut short, an overlong form,
// a surrogate or a code point past U+10FFFF. Trailing spaces are padding.
std::optional<size_t> Utf8Characters(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++characters) {
    const auto lead = static_cast<uint8_t>(text[at]);
    size_t length = 0;
    uint32_t point = 0;
    if (lead < 0x80) {
      length = 1;
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07u;
    } else {
      return std::nullopt;
    }
    // Tested before the continuation bytes are read, so a sequence cut short at the end is never
    // read past the text.
    if (at + length > text.size()) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<uint8_t>(text[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = point << 6 | (next & 0x3Fu);
    }
    // Two-byte forms need no test here: leads C0 and C1 are refused above, so the smallest, C2 80,
    // is already 0x80. E0 80 80 gives point 0, below 0x800, and is overlong; ED A0 80 gives
    // 0xD800, a surrogate.
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (overlong || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return std::nullopt;
    at += length;
  }
  return characters;
}

std::optional<std::string> SuspectText(std::string_view text, const ValueLimits& limits) {
  if (!limits.utf8) return std::nullopt;
  const auto characters = Utf8Characters(text);
  if (!characters) return "its text is no valid UTF-8";
  // Padding is not counted: "ab" with three spaces counts 2 and passes a limit of 3.
  if (limits.characters != 0 && *characters > limits.characters) {
    return "its text holds " + std::to_string(*characters) + " characters, the column at most " +
           std::to_string(limits.characters);
  }
  return std::nullopt;
}

std::optional<std::string> SuspectDay(int32_t day) {
  if (day >= kFirstServerDay && day <= kLastServerDay) return std::nullopt;
  return "its date (day " + std::to_string(day) + ") lies outside the years 1 to 9999";
}

std::optional<std::string> SuspectTicks(uint32_t ticks) {
  // The last tick accepted is 863999999, which is 23:59:59.9999.
  if (ticks < kTicksPerDay) return std::nullopt;
  return "its time (" + std::to_string(ticks) + " ten-thousandths of a second) lies past the day's end";
}

std::optional<std::string> SuspectDecoded(const Value& value, const FormatItem& item, const ValueLimits& limits) {
  switch (value.kind) {
    case Value::Kind::kText: return SuspectText(value.text, limits);
    case Value::Kind::kInteger:
    case Value::Kind::kInt128:
      // Decimals are negative scales: -2 means two decimals, and 0 down to -38 passes.
      if (item.scale > 0 || item.scale < -kMostDecimals) {
        return "its format gives it scale " + std::to_string(item.scale) + ", which no column has";
      }
      return std::nullopt;
    case Value::Kind::kDate: return SuspectDay(value.day);
    case Value::Kind::kTime:
    case Value::Kind::kTimeWithZone: return SuspectTicks(value.ticks);
    case Value::Kind::kTimestamp:
    case Value::Kind::kTimestampWithZone: {
      if (auto day = SuspectDay(value.day)) return day;
      return SuspectTicks(value.ticks);
    }
    case Value::Kind::kBoolean:
      if (value.boolean <= 1) return std::nullopt;
      return "its boolean byte is " + std::to_string(value.boolean) + ", not 0 or 1";
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> SuspectValue(const ByteView& record, const FormatItem& item,
                                        const std::optional<Value>& decoded, const ValueLimits& limits) {
  if (!record.Contains(item.offset, item.length)) return "it lies past the end of its record";
  // The one way a text's bytes disagree with its format: the length word
  // claims more than the column declares, and so reaches into the next value.
  if (item.dataType == item_type::kVarying && item.length >= 2) {
    const uint16_t length = record.U16(item.offset);
    // The declared length includes the 2-byte word: with 12, a word of 10 passes and 11 gives 13
    // and fails. The unsigned sum keeps a word of 65535 from wrapping.
    if (length + 2u > item.length) {
      return "its length word says " + std::to_string(length) + " bytes, the column holds at most " +
             std::to_string(item.length - 2);
    }
  }
  // A value that did not decode is not suspect by itself; only the byte checks above apply to it.
  if (!decoded) return std::nullopt;
  return SuspectDecoded(*decoded, item, limits);
}
