/*
 * Writes stored numbers, dates, times and zoned instants as SQL text. The Append functions add to
 * the caller's string, and most of the functions that return a string wrap them or the same
 * helpers. The plain formatters take their input as it is, while the date and time literals first
 * check the range and write NULL outside it. 128-bit integers go through Magnitude and Digits,
 * with the sign put in front at the end. Zoned literals take one of two paths, depending on
 * whether TimeZoneOffset knows a fixed offset for the id.
 */
#include "scripts/value_text.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "records/suspect_value.h"
#include "scripts/append_number.h"
#include "scripts/decimal_float.h"
#include "scripts/sql_text.h"
#include "scripts/time_zone_name.h"

namespace {

// Negates in unsigned arithmetic, so that the smallest int64_t gives 2^63 where a signed negation
// would overflow.
uint64_t Magnitude(int64_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// The decimal digits of a 128-bit magnitude, in groups of nine digits
// divided off the 32-bit limbs: the standard library has no wider integer.
std::string Digits(const WideBits& magnitude) {
  // The most significant limb comes first, the order in which the long division below carries its
  // remainder down.
  uint32_t limbs[4] = {static_cast<uint32_t>(magnitude.high >> 32), static_cast<uint32_t>(magnitude.high),
                       static_cast<uint32_t>(magnitude.low >> 32), static_cast<uint32_t>(magnitude.low)};
  constexpr uint32_t kGroup = 1000000000;
  std::vector<uint32_t> groups;
  while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0 || limbs[3] != 0) {
    uint64_t remainder = 0;
    for (uint32_t& limb : limbs) {
      // The remainder is below 10^9, so part fits in 64 bits and its quotient in the 32 bits of
      // the limb.
      const uint64_t part = (remainder << 32) | limb;
      limb = static_cast<uint32_t>(part / kGroup);
      remainder = part % kGroup;
    }
    groups.push_back(static_cast<uint32_t>(remainder));
  }
  if (groups.empty()) return "0";
  // The last group divided off is the leading one and goes without padding; the others need all
  // nine digits. 1000000005 gives the groups 5 and 1, written "1" and "000000005".
  std::string text = std::to_string(groups.back());
  for (size_t i = groups.size() - 1; i-- > 0;) {
    const std::string group = std::to_string(groups[i]);
    text += std::string(9 - group.size(), '0') + group;
  }
  return text;
}

bool IsNegative(const WideBits& value) { return (value.high >> 63) != 0; }

// The low half comes first in the result. Adding 1 carries into the high half only when the low
// half is zero, since ~0 + 1 wraps to 0.
WideBits Magnitude(const WideBits& value) {
  if (!IsNegative(value)) return value;
  // The two's complement negation; the minimum's magnitude 2^127 still fits
  // the unsigned 128 bits.
  return {~value.low + 1, ~value.high + (value.low == 0 ? 1 : 0)};
}

// A tick is a ten-thousandth of a second, so a minute is 60 x 10000. The signed 64-bit type lets
// negative offsets work in the zone arithmetic.
constexpr int64_t kTicksPerMinute = 600000;

// "m/d/yyyy", as CalendarDate::Format("%m/%d/%y") writes it.
void AppendSlashDate(std::string& out, const CalendarDate& date) {
  AppendNumber(out, date.Month());
  out += '/';
  AppendNumber(out, date.Day());
  out += '/';
  if (date.Year() >= 0 && date.Year() < 1000) {
    AppendPadded(out, static_cast<uint32_t>(date.Year()), 4);
  } else {
    AppendNumber(out, date.Year());
  }
}

// "hh:mm:ss", with ".ffff" when there is a fraction.
std::string ClockText(uint32_t ticks) {
  // Hours are not limited here; callers pass ticks within one day. 450305000 ticks are 45030
  // seconds and a fraction of 5000, so "12:30:30.5000".
  char text[64];
  const uint32_t seconds = ticks / 10000;
  int length = std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  if (const uint32_t fraction = ticks % 10000; fraction != 0) {
    std::snprintf(text + length, sizeof text - length, ".%04u", fraction);
  }
  return text;
}

// "yyyy-mm-dd hh:mm:ss[.ffff]".
std::string InstantText(int32_t dayNumber, uint32_t ticks) {
  const CalendarDate date(dayNumber);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d ", date.Year(), date.Month(), date.Day());
  return text + ClockText(ticks);
}

}  // namespace

std::string FormatSmallInt(int16_t value) { return std::to_string(value); }

std::string FormatInteger(int32_t value) { return std::to_string(value); }

std::string FormatBigInt(int64_t value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

// With scale -2, -12345 becomes "-123.45"; with scale -3, 5 becomes "0.005". Scale zero leaves a
// bare point at the end, 12 as "12.", where FormatInt128 writes none.
void AppendScaled(std::string& out, int64_t value, int16_t scale) {
  const uint64_t magnitude = Magnitude(value);
  if (value < 0) out += '-';
  // Only damage gives a positive scale; the value is still integer x 10^scale.
  if (scale > 0) {
    AppendNumber(out, magnitude);
    if (magnitude != 0) out.append(static_cast<size_t>(scale), '0');
    return;
  }
  // The largest 64-bit magnitude has 20 digits, so the conversion always fits.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, magnitude);
  const auto length = static_cast<size_t>(written.ptr - digits);
  const auto decimals = static_cast<size_t>(-static_cast<int32_t>(scale));
  if (length > decimals) {
    out.append(digits, length - decimals);
    out += '.';
    out.append(digits + length - decimals, decimals);
  } else {
    out += "0.";
    out.append(decimals - length, '0');
    out.append(digits, length);
  }
}

std::string FormatScaled(int64_t value, int16_t scale) {
  std::string text;
  AppendScaled(text, value, scale);
  return text;
}

std::string FormatInt128(const WideBits& value, int16_t scale) {
  std::string digits = Digits(Magnitude(value));
  if (scale > 0) {
    if (digits != "0") digits += std::string(static_cast<size_t>(scale), '0');
  } else if (scale < 0) {
    const size_t decimals = static_cast<size_t>(-static_cast<int32_t>(scale));
    // With as many digits as decimals the other branch must run, so that 25 with scale -2 gets its
    // leading zero: "0.25".
    if (digits.size() > decimals) {
      digits.insert(digits.size() - decimals, ".");
    } else {
      digits = "0." + std::string(decimals - digits.size(), '0') + digits;
    }
  }
  return (IsNegative(value) ? "-" : "") + digits;
}

// Hours, minutes and seconds are not padded: 327050000 ticks give "9:5:5". An hour is 36000000
// ticks. The range is left to the caller.
void AppendTime(std::string& out, uint32_t ticks) {
  const uint32_t seconds = (ticks / 10000) % 3600;
  AppendNumber(out, ticks / 36000000);
  out += ':';
  AppendNumber(out, seconds / 60);
  out += ':';
  AppendNumber(out, seconds % 60);
  if (const uint32_t fraction = ticks % 10000; fraction != 0) {
    out += '.';
    AppendPadded(out, fraction, 4);
  }
}

std::string FormatTime(uint32_t ticks) {
  std::string text;
  AppendTime(text, ticks);
  return text;
}

std::string InsertText(const std::string& text, const std::string& inserted, size_t position) {
  std::string result = text;
  // A position past the end is clamped to it, because std::string::insert would throw.
  result.insert(std::min(position, result.size()), inserted);
  return result;
}

CalendarDate::CalendarDate(int32_t dayNumber) {
  // Days from 1 March of year 0 in the proleptic Gregorian calendar, counted
  // in 400-year eras of 146097 days.
  int64_t z = static_cast<int64_t>(dayNumber) + 678881;
  // Division truncates toward zero, so a negative z is shifted first to round down; dayOfEra then
  // stays within 0 to 146096. Day number 0 gives z = 678881, era 4 and dayOfEra 94493.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t dayOfEra = z - era * 146097;
  // The corrections take out the leap days before dividing by 365. The last term keeps the final
  // day of an era in year 399. For day number 0 this gives (94493 - 64 + 2 - 0) / 365 = 258.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March, which puts the leap day at the end of the year, and each five months
  // from there have 153 days. Day number 0 has dayOfYear 261, so shiftedMonth is 8 and the date 17
  // November 1858.
  int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day_ = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month_ = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // January and February close the shifted year, so they belong to the next calendar year.
  year_ = static_cast<int32_t>(yearOfEra + era * 400 + (month_ <= 2 ? 1 : 0));
}

std::string CalendarDate::Format(const std::string& pattern) const {
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      text += pattern[i];
      continue;
    }
    if (++i >= pattern.size()) throw std::invalid_argument("date pattern ends after %");
    // Setting this bit turns an upper-case ASCII letter into its lower-case form.
    char letter = static_cast<char>(pattern[i] | 0x20);
    if (letter == 'd') {
      text += std::to_string(day_);
    } else if (letter == 'm') {
      text += std::to_string(month_);
    } else if (letter == 'y') {
      std::string year = std::to_string(year_);
      if (year_ >= 0 && year_ < 1000) year.insert(0, 4 - year.size(), '0');
      text += year;
    } else {
      throw std::invalid_argument(std::string("date pattern letter ") + pattern[i]);
    }
  }
  return text;
}

std::string BooleanLiteral(uint8_t value) { return value != 0 ? "TRUE" : "FALSE"; }

// A date or time no literal can hold is damage: NULL keeps the rest of the
// row and the script loadable.
void AppendDateLiteral(std::string& out, int32_t dayNumber) {
  if (dayNumber < kFirstServerDay || dayNumber > kLastServerDay) {
    out += "NULL";
    return;
  }
  out += '\'';
  AppendSlashDate(out, CalendarDate(dayNumber));
  out += '\'';
}

void AppendTimeLiteral(std::string& out, uint32_t ticks) {
  if (ticks >= kTicksPerDay) {
    out += "NULL";
    return;
  }
  out += '\'';
  AppendTime(out, ticks);
  out += '\'';
}

void AppendTimestampLiteral(std::string& out, int32_t dayNumber, uint32_t ticks) {
  // One part out of range makes the whole literal NULL, since half a timestamp would be a
  // different value.
  if (dayNumber < kFirstServerDay || dayNumber > kLastServerDay || ticks >= kTicksPerDay) {
    out += "NULL";
    return;
  }
  out += '\'';
  AppendSlashDate(out, CalendarDate(dayNumber));
  out += ' ';
  AppendTime(out, ticks);
  out += '\'';
}

std::string DateLiteral(int32_t dayNumber) {
  std::string literal;
  AppendDateLiteral(literal, dayNumber);
  return literal;
}

std::string TimeLiteral(uint32_t ticks) {
  std::string literal;
  AppendTimeLiteral(literal, ticks);
  return literal;
}

std::string TimestampLiteral(int32_t dayNumber, uint32_t ticks) {
  std::string literal;
  AppendTimestampLiteral(literal, dayNumber, ticks);
  return literal;
}

std::string Int128Literal(const WideBits& value, int16_t scale) {
  const std::string text = FormatInt128(value, scale);
  // The server reads a number's digits before its sign, and takes the
  // magnitude 2^127 only as an integer; with a point it refuses the
  // minimum, which as text it converts exactly.
  const bool minimum = value.low == 0 && value.high == uint64_t{1} << 63;
  // Only the minimum with a scale is quoted; all other values stay bare numbers.
  return minimum && scale != 0 ? StringLiteral(text) : text;
}

std::string Decimal64Literal(uint64_t bits) { return StringLiteral(DecimalFloatText(DecodeDecimal64(bits))); }

std::string Decimal128Literal(const WideBits& bits) { return StringLiteral(DecimalFloatText(DecodeDecimal128(bits))); }

// An offset zone's wall time is the UTC one moved by a fixed offset, which
// the server takes back exactly. A region's offset depends on its rules (for
// a TIME, at the server's reference date): the UTC instant goes as it is and
// AT TIME ZONE changes only the zone.
std::string TimeWithZoneLiteral(uint32_t ticks, uint16_t zone) {
  if (ticks >= kTicksPerDay) return "NULL";
  if (const auto offset = TimeZoneOffset(zone)) {
    // The offset is in minutes, and a TIME wraps around midnight: 23:00 UTC at +120 is 900000000
    // ticks, which leaves 36000000, or 01:00.
    int64_t local = (static_cast<int64_t>(ticks) + *offset * kTicksPerMinute) % kTicksPerDay;
    // The remainder keeps the sign: 00:30 UTC at -60 gives -18000000 ticks, which a day more turns
    // into 23:30.
    if (local < 0) local += kTicksPerDay;
    return "TIME '" + ClockText(static_cast<uint32_t>(local)) + " " + *TimeZoneName(zone) + "'";
  }
  std::string literal = "TIME '" + ClockText(ticks) + " UTC'";
  if (const auto name = TimeZoneName(zone)) literal += " AT TIME ZONE '" + *name + "'";
  return literal;
}

std::string TimestampWithZoneLiteral(int32_t dayNumber, uint32_t ticks, uint16_t zone) {
  if (ticks >= kTicksPerDay) return "NULL";
  if (const auto offset = TimeZoneOffset(zone)) {
    // The offset can move the instant into a neighbouring day, so date and time are shifted as one
    // tick count. The product of any 32-bit day number fits in 64 bits.
    const int64_t local = static_cast<int64_t>(dayNumber) * kTicksPerDay + ticks + *offset * kTicksPerMinute;
    // Rounds down for instants before day 0: a local of -1 belongs to day -1, at its last tick.
    // The range test then applies to the local day, the one that is written.
    const int64_t localDay = (local >= 0 ? local : local - (kTicksPerDay - 1)) / kTicksPerDay;
    if (localDay < kFirstServerDay || localDay > kLastServerDay) return "NULL";
    return "TIMESTAMP '" +
           InstantText(static_cast<int32_t>(localDay), static_cast<uint32_t>(local - localDay * kTicksPerDay)) + " " +
           *TimeZoneName(zone) + "'";
  }
  // Here the UTC date is what the literal holds, so that is the one checked.
  if (dayNumber < kFirstServerDay || dayNumber > kLastServerDay) return "NULL";
  std::string literal = "TIMESTAMP '" + InstantText(dayNumber, ticks) + " UTC'";
  if (const auto name = TimeZoneName(zone)) literal += " AT TIME ZONE '" + *name + "'";
  return literal;
}
