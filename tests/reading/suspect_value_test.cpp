// Values no server could have stored are named with why; every value a
// server can store passes, at the very edges of its type too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "records/field_type.h"
#include "records/suspect_value.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Puts the lowest byte first and drops whatever lies above the width: Little(9, 2) gives 9, 0.
// Keep the width at 8 or less, since a larger one would shift a 64-bit value by 64 bits or more,
// which C++ leaves undefined.
Bytes Little(uint64_t value, size_t width) {
  Bytes bytes;
  for (size_t i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return bytes;
}

// The length word is taken as given and not from the text, so a case can make the two disagree, as
// 9 over eight characters does. Room counts the bytes after the word: Varying(2, "\xe2\x82", 12)
// is 14 bytes, ten of them zero fill.
Bytes Varying(uint16_t lengthWord, const std::string& text, size_t room) {
  Bytes bytes = Little(lengthWord, 2);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.resize(room + 2, 0);
  return bytes;
}

Bytes Padded(const std::string& text, size_t room) {
  Bytes bytes(text.begin(), text.end());
  // The blanks count towards the stored bytes but must not count as text: the UTF-8 CHAR case
  // holds two characters in three bytes and nine blanks, and is expected to pass a limit of 3.
  bytes.resize(room, ' ');
  return bytes;
}

// The cases fill these members by position, so their order matters. A case that sets only the
// scale writes {} for the limits before it.
struct Case {
  const char* what;
  uint8_t dataType;
  Bytes stored;
  const char* why;  // empty: sound
  ValueLimits limits = {};
  int8_t scale = 0;
};

TEST(SuspectValue, NamesWhatNoServerStoresAndPassesEveryEdgeItCan) {
  // Three characters at up to four bytes each need the 12 bytes of room these cases use, so "abcd"
  // fits by bytes and fails by its character count alone.
  const ValueLimits utf8{true, 3};
  // Edges come in pairs, the last sound value and the first one past it: 24 * 60 * 60 * 10000 =
  // 864000000 ticks is refused, one less passes. "Z\xff" "9" is split because the hex escape would
  // otherwise take the 9 as a further digit.
  const Case cases[] = {
      {"VARCHAR of its whole room", item_type::kVarying, Varying(8, "Qw3rTy7X", 8), ""},
      {"VARCHAR length word past its room", item_type::kVarying, Varying(9, "Qw3rTy7X", 8),
       "its length word says 9 bytes, the column holds at most 8"},
      {"VARCHAR length word far past the record", item_type::kVarying, Varying(65535, "ab", 8),
       "its length word says 65535 bytes, the column holds at most 8"},
      {"UTF-8 of one to four bytes", item_type::kVarying, Varying(10, "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", 12),
       "", {true, 4}},
      {"UTF-8 over its characters", item_type::kVarying, Varying(4, "abcd", 12),
       "its text holds 4 characters, the column at most 3", utf8},
      {"UTF-8 CHAR padded to its room", item_type::kText, Padded("\xc3\xa4x", 12), "", utf8},
      {"UTF-8 with a byte no sequence starts with", item_type::kVarying, Varying(3, "Z\xff" "9", 12),
       "its text is no valid UTF-8", utf8},
      {"UTF-8 sequence cut short", item_type::kVarying, Varying(2, "\xe2\x82", 12), "its text is no valid UTF-8",
       utf8},
      {"UTF-8 overlong", item_type::kVarying, Varying(2, "\xc0\x80", 12), "its text is no valid UTF-8", utf8},
      {"UTF-8 surrogate", item_type::kVarying, Varying(3, "\xed\xa0\x80", 12), "its text is no valid UTF-8", utf8},
      {"UTF-8 past U+10FFFF", item_type::kVarying, Varying(4, "\xf4\x90\x80\x80", 12), "its text is no valid UTF-8",
       utf8},
      {"a single-byte set takes every byte", item_type::kVarying, Varying(3, "Z\xff" "9", 12), ""},
      {"first date", item_type::kSqlDate, Little(static_cast<uint32_t>(kFirstServerDay), 4), ""},
      {"day before the year 1", item_type::kSqlDate, Little(static_cast<uint32_t>(kFirstServerDay - 1), 4),
       "its date (day -678576) lies outside the years 1 to 9999"},
      {"last date", item_type::kSqlDate, Little(kLastServerDay, 4), ""},
      {"day after the year 9999", item_type::kSqlDate, Little(kLastServerDay + 1, 4),
       "its date (day 2973484) lies outside the years 1 to 9999"},
      {"last tick of the day", item_type::kSqlTime, Little(kTicksPerDay - 1, 4), ""},
      {"time at the day's end", item_type::kSqlTime, Little(kTicksPerDay, 4),
       "its time (864000000 ten-thousandths of a second) lies past the day's end"},
      {"timestamp with a time past the day", item_type::kTimestamp, [] {
         // Day 0 is a sound date, so only the time in the second four bytes can be named.
         Bytes b = Little(0, 4);
         const Bytes t = Little(kTicksPerDay, 4);
         b.insert(b.end(), t.begin(), t.end());
         return b;
       }(),
       "its time (864000000 ten-thousandths of a second) lies past the day's end"},
      {"boolean false", item_type::kBoolean, {0}, ""},
      {"boolean true", item_type::kBoolean, {1}, ""},
      {"boolean 7", item_type::kBoolean, {7}, "its boolean byte is 7, not 0 or 1"},
      {"NUMERIC of 38 decimals", item_type::kInt64, Little(5, 8), "", {}, -38},
      {"scale of 39 decimals", item_type::kInt64, Little(5, 8), "its format gives it scale -39, which no column has",
       {}, -39},
      {"positive scale", item_type::kShort, Little(5, 2), "its format gives it scale 1, which no column has", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The value lies after four bytes of null flags, as in a record.
    Bytes record(4, 0);
    record.insert(record.end(), c.stored.begin(), c.stored.end());
    FormatItem item;
    item.dataType = c.dataType;
    item.scale = c.scale;
    item.offset = 4;
    // For a VARCHAR this includes the length word: a room of 8 gives 10.
    item.length = static_cast<uint16_t>(c.stored.size());
    const ByteView view(record.data(), record.size());
    const auto why = SuspectValue(view, item, DecodeValue(view, item), c.limits);
    // A sound value yields no reason, which value_or turns into the empty text of the case.
    EXPECT_EQ(why.value_or(""), c.why);
  }
}

// The item would need bytes 4 to 7 of a record that ends after byte 5. DecodeValue gets the same
// item first, so it too has to cope with the short record.
TEST(SuspectValue, AnItemPastItsRecordIsNamedNotRead) {
  const Bytes record(6, 0);
  FormatItem item;
  item.dataType = item_type::kLong;
  item.offset = 4;
  item.length = 4;
  const ByteView view(record.data(), record.size());
  EXPECT_EQ(SuspectValue(view, item, DecodeValue(view, item), {}).value_or(""),
            "it lies past the end of its record");
}

}  // namespace
