#include "scripts/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "records/suspect_value.h"
#include "scripts/decimal_float.h"
#include "scripts/sql_text.h"
#include "scripts/time_zone_name.h"

namespace {

constexpr size_t kExactLiteralDigits = 18;     // what the server's exact numeric literals hold
constexpr size_t kServerExactDoubleDigits = 15;  // what it turns into a double without error

std::string Digits(uint64_t value) { return std::to_string(value); }

uint64_t Magnitude(int64_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// 17 significant digits of |value| and the position of the decimal point.
void SignificantDigits(double value, std::string& digits, int& point) {
  char text[40];
  auto written = std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific, 16);
  *written.ptr = '\0';
  digits.clear();
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  point = std::atoi(p + 1) + 1;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDigits(std::string& digits, int& point, int keep) {
  if (keep >= static_cast<int>(digits.size())) return;
  if (keep < 0) {
    digits = "0";
    point = 1;
    return;
  }
  bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++point;
    }
  }
  if (digits.empty()) {
    digits = "0";
    point = 1;
  }
}

struct LiteralShape {
  size_t decimals = 0;
  size_t significant = 0;  // from the first non-zero digit to the last digit
};

LiteralShape ShapeOf(const std::string& text) {
  LiteralShape shape;
  size_t point = text.find('.');
  shape.decimals = point == std::string::npos ? 0 : text.size() - point - 1;
  bool leading = true;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++shape.significant;
  }
  return shape;
}

// The server refuses fixed-point literals of more than 18 digits or
// decimals, and reads those of up to 15 significant digits exactly; longer
// ones may come back one unit in the last place off.
bool ServerAcceptsLiteral(const std::string& text) {
  LiteralShape shape = ShapeOf(text);
  return shape.decimals <= kExactLiteralDigits && shape.significant <= kExactLiteralDigits;
}

bool ServerReadsDoubleExactly(const std::string& text) {
  return ServerAcceptsLiteral(text) && ShapeOf(text).significant <= kServerExactDoubleDigits;
}

// The shortest digits that read back as value, without an exponent.
template <typename Number>
std::string ShortestFixed(Number value) {
  char text[400];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

// value as an odd integer times a power of two: both parts and their product
// are exact in double arithmetic, whatever the server's decimal parsing does.
std::string BinaryExpression(double value) {
  int exponent;
  double fraction = std::frexp(value, &exponent);
  auto mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  while (mantissa != 0 && mantissa % 2 == 0) {
    mantissa /= 2;
    ++exponent;
  }
  return "(" + std::to_string(mantissa) + " * POWER(2e0, " + std::to_string(exponent) + "))";
}

// The decimal digits of a 128-bit magnitude, in groups of nine digits
// divided off the 32-bit limbs: the standard library has no wider integer.
std::string Digits(const WideBits& magnitude) {
  uint32_t limbs[4] = {static_cast<uint32_t>(magnitude.high >> 32), static_cast<uint32_t>(magnitude.high),
                       static_cast<uint32_t>(magnitude.low >> 32), static_cast<uint32_t>(magnitude.low)};
  constexpr uint32_t kGroup = 1000000000;
  std::vector<uint32_t> groups;
  while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0 || limbs[3] != 0) {
    uint64_t remainder = 0;
    for (uint32_t& limb : limbs) {
      const uint64_t part = (remainder << 32) | limb;
      limb = static_cast<uint32_t>(part / kGroup);
      remainder = part % kGroup;
    }
    groups.push_back(static_cast<uint32_t>(remainder));
  }
  if (groups.empty()) return "0";
  std::string text = std::to_string(groups.back());
  for (size_t i = groups.size() - 1; i-- > 0;) {
    const std::string group = std::to_string(groups[i]);
    text += std::string(9 - group.size(), '0') + group;
  }
  return text;
}

bool IsNegative(const WideBits& value) { return (value.high >> 63) != 0; }

WideBits Magnitude(const WideBits& value) {
  if (!IsNegative(value)) return value;
  // The two's complement negation; the minimum's magnitude 2^127 still fits
  // the unsigned 128 bits.
  return {~value.low + 1, ~value.high + (value.low == 0 ? 1 : 0)};
}

constexpr int64_t kTicksPerMinute = 600000;

// "hh:mm:ss", with ".ffff" when there is a fraction.
std::string ClockText(uint32_t ticks) {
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

std::string FormatBigInt(int64_t value) { return (value < 0 ? "-" : "") + Digits(Magnitude(value)); }

std::string FormatDouble(double value, int decimals) {
  std::string digits;
  int point;
  SignificantDigits(value, digits, point);
  RoundDigits(digits, point, point + decimals);
  while (static_cast<int>(digits.size()) < point + decimals) digits += '0';
  std::string text = value < 0 ? "-" : "";
  if (point > 0) {
    text += digits.substr(0, point) + "." + digits.substr(point);
  } else {
    text += "0." + std::string(-point, '0') + digits;
  }
  while (text.size() > 1 && (text.back() == '0' || text.back() == '.')) {
    bool wasPoint = text.back() == '.';
    text.pop_back();
    if (wasPoint) break;
  }
  return text == "-0" ? "0" : text;
}

std::string FormatScaled(int64_t value, int16_t scale) {
  std::string s = Digits(Magnitude(value));
  // Only damage gives a positive scale; the value is still integer x 10^scale.
  if (scale > 0) {
    if (s != "0") s += std::string(static_cast<size_t>(scale), '0');
    return (value < 0 ? "-" : "") + s;
  }
  size_t d = static_cast<size_t>(-static_cast<int32_t>(scale));
  if (s.size() > d) {
    s.insert(s.size() - d, ".");
  } else {
    s = "0." + std::string(d - s.size(), '0') + s;
  }
  return (value < 0 ? "-" : "") + s;
}

std::string FormatInt128(const WideBits& value, int16_t scale) {
  std::string digits = Digits(Magnitude(value));
  if (scale > 0) {
    if (digits != "0") digits += std::string(static_cast<size_t>(scale), '0');
  } else if (scale < 0) {
    const size_t decimals = static_cast<size_t>(-static_cast<int32_t>(scale));
    if (digits.size() > decimals) {
      digits.insert(digits.size() - decimals, ".");
    } else {
      digits = "0." + std::string(decimals - digits.size(), '0') + digits;
    }
  }
  return (IsNegative(value) ? "-" : "") + digits;
}

std::string FormatTime(uint32_t ticks) {
  uint32_t hours = ticks / 36000000;
  uint32_t t = (ticks / 10000) % 3600;
  std::string text = std::to_string(hours) + ":" + std::to_string(t / 60) + ":" + std::to_string(t % 60);
  if (uint32_t fraction = ticks % 10000; fraction != 0) {
    std::string digits = std::to_string(fraction);
    text += "." + std::string(4 - digits.size(), '0') + digits;
  }
  return text;
}

std::string InsertText(const std::string& text, const std::string& inserted, size_t position) {
  std::string result = text;
  result.insert(std::min(position, result.size()), inserted);
  return result;
}

CalendarDate::CalendarDate(int32_t dayNumber) {
  // Days from 1 March of year 0 in the proleptic Gregorian calendar, counted
  // in 400-year eras of 146097 days.
  int64_t z = static_cast<int64_t>(dayNumber) + 678881;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day_ = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month_ = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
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

std::string DoubleLiteral(double value) {
  if (!std::isfinite(value)) return "NULL";
  if (value == 0) return "0";
  // At most one decimal of 15 or fewer significant digits reads back as the
  // value, so where the fixed 19-decimal text qualifies it is this one.
  std::string text = ShortestFixed(value);
  if (ServerReadsDoubleExactly(text)) return text;
  return BinaryExpression(value);
}

std::string FloatLiteral(float value) {
  if (!std::isfinite(value)) return "NULL";
  if (value == 0) return "0";
  // A float is narrowed from the double the server reads; an error in the
  // double's last place cannot move it to another float.
  std::string text = FormatDouble(value, 19);
  if (ServerAcceptsLiteral(text) && static_cast<float>(std::strtod(text.c_str(), nullptr)) == value) return text;
  text = ShortestFixed(value);
  if (ServerAcceptsLiteral(text)) return text;
  return BinaryExpression(static_cast<double>(value));
}

std::string BooleanLiteral(uint8_t value) { return value != 0 ? "TRUE" : "FALSE"; }

// A date or time no literal can hold is damage: NULL keeps the rest of the
// row and the script loadable.
std::string DateLiteral(int32_t dayNumber) {
  if (dayNumber < kFirstServerDay || dayNumber > kLastServerDay) return "NULL";
  return StringLiteral(CalendarDate(dayNumber).Format("%m/%d/%y"));
}

std::string TimeLiteral(uint32_t ticks) { return ticks < kTicksPerDay ? StringLiteral(FormatTime(ticks)) : "NULL"; }

std::string TimestampLiteral(int32_t dayNumber, uint32_t ticks) {
  if (dayNumber < kFirstServerDay || dayNumber > kLastServerDay || ticks >= kTicksPerDay) return "NULL";
  return StringLiteral(CalendarDate(dayNumber).Format("%m/%d/%y") + " " + FormatTime(ticks));
}

std::string Int128Literal(const WideBits& value, int16_t scale) {
  const std::string text = FormatInt128(value, scale);
  // The server reads a number's digits before its sign, and takes the
  // magnitude 2^127 only as an integer; with a point it refuses the
  // minimum, which as text it converts exactly.
  const bool minimum = value.low == 0 && value.high == uint64_t{1} << 63;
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
    int64_t local = (static_cast<int64_t>(ticks) + *offset * kTicksPerMinute) % kTicksPerDay;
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
    const int64_t local = static_cast<int64_t>(dayNumber) * kTicksPerDay + ticks + *offset * kTicksPerMinute;
    const int64_t localDay = (local >= 0 ? local : local - (kTicksPerDay - 1)) / kTicksPerDay;
    if (localDay < kFirstServerDay || localDay > kLastServerDay) return "NULL";
    return "TIMESTAMP '" +
           InstantText(static_cast<int32_t>(localDay), static_cast<uint32_t>(local - localDay * kTicksPerDay)) + " " +
           *TimeZoneName(zone) + "'";
  }
  if (dayNumber < kFirstServerDay || dayNumber > kLastServerDay) return "NULL";
  std::string literal = "TIMESTAMP '" + InstantText(dayNumber, ticks) + " UTC'";
  if (const auto name = TimeZoneName(zone)) literal += " AT TIME ZONE '" + *name + "'";
  return literal;
}
