#include "literal_syntax.h"

#include <cstddef>
#include <string>

#include "records/field_type.h"

namespace {

// Longer than any exact numeric the server holds, with a point and a sign.
constexpr size_t kLongestNumber = 80;
// Digits a long holds whatever they are.
constexpr size_t kLongestCompared = 18;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  bool Skip(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Digit() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }
  // A run of digits of minDigits to maxDigits; its value in value.
  bool Number(size_t minDigits, size_t maxDigits, long* value = nullptr) {
    size_t count = 0;
    long number = 0;
    while (Digit() && count < maxDigits) {
      // Only the short parts of dates and times are ever compared.
      if (count < kLongestCompared) number = number * 10 + (text_[at_] - '0');
      ++at_;
      ++count;
    }
    if (value != nullptr) *value = number;
    return count >= minDigits && !Digit();
  }
  bool Digits() { return Number(1, kLongestNumber); }
  // The digits from here on, however many.
  std::string_view DigitRun() {
    const size_t first = at_;
    while (Digit()) ++at_;
    return text_.substr(first, at_ - first);
  }
  // Up to the closing quote of a quoted text; false when it does not close.
  bool UntilQuote(std::string& inside) {
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c != '\'') {
        inside += c;
        continue;
      }
      if (!Skip("'")) return true;
      inside += '\'';
    }
    return false;
  }
  std::string_view Left() const { return text_.substr(at_); }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool Whole(std::string_view text, bool (*shape)(Reader&)) {
  Reader reader(text);
  return shape(reader) && reader.AtEnd();
}

bool SignedDigits(Reader& r) {
  r.Skip("-");
  return r.Digits();
}

// The server takes a point with no decimals after it too ("5.").
bool Decimal(Reader& r) {
  if (!SignedDigits(r)) return false;
  if (r.Skip(".")) r.DigitRun();
  return true;
}

// An odd integer times a power of two, for a binary fraction no decimal
// text keeps exactly.
bool PowerOfTwo(Reader& r) {
  return r.Skip("(") && SignedDigits(r) && r.Skip(" * POWER(2e0, ") && SignedDigits(r) && r.Skip("))");
}

// Digits with a power of ten, for a value whose fixed-point text is long.
bool Scientific(Reader& r) { return Decimal(r) && (!r.Skip("e") || SignedDigits(r)); }

bool Approximate(Reader& r) { return r.Left().starts_with("(") ? PowerOfTwo(r) : Scientific(r); }

bool IsLeapYear(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool ValidDate(long year, long month, long day) {
  static constexpr long kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return month != 2 || day < 29 || IsLeapYear(year);
}

// "m/d/yyyy", the year in four digits at least.
bool SlashDate(Reader& r) {
  long month, day, year;
  return r.Number(1, 2, &month) && r.Skip("/") && r.Number(1, 2, &day) && r.Skip("/") && r.Number(4, 4, &year) &&
         ValidDate(year, month, day);
}

// "yyyy-mm-dd".
bool IsoDate(Reader& r) {
  long month, day, year;
  return r.Number(4, 4, &year) && r.Skip("-") && r.Number(2, 2, &month) && r.Skip("-") && r.Number(2, 2, &day) &&
         ValidDate(year, month, day);
}

bool Fraction(Reader& r) { return !r.Skip(".") || r.Number(4, 4); }

// "h:m:s[.ffff]", each part in one or two digits (two with padded).
bool Clock(Reader& r, size_t minDigits) {
  long hours, minutes, seconds;
  return r.Number(minDigits, 2, &hours) && hours < 24 && r.Skip(":") && r.Number(minDigits, 2, &minutes) &&
         minutes < 60 && r.Skip(":") && r.Number(minDigits, 2, &seconds) && seconds < 60 && Fraction(r);
}

bool Quoted(Reader& r, bool (*inside)(Reader&)) {
  std::string text;
  return r.Skip("'") && r.UntilQuote(text) && Whole(text, inside);
}

bool DateText(Reader& r) { return SlashDate(r); }
bool TimeText(Reader& r) { return Clock(r, 1); }
bool TimestampText(Reader& r) { return SlashDate(r) && r.Skip(" ") && Clock(r, 1); }

bool ZoneName(Reader& r) {
  if (r.Skip("+") || r.Skip("-")) {
    long hours, minutes;
    return r.Number(2, 2, &hours) && hours < 24 && r.Skip(":") && r.Number(2, 2, &minutes) && minutes < 60;
  }
  const std::string_view left = r.Left();
  size_t length = 0;
  while (length < left.size() && left[length] != '\'' && left[length] != ' ') ++length;
  for (char c : left.substr(0, length)) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                         c == '_' || c == '-' || c == '+';
    if (!allowed) return false;
  }
  return length != 0 && r.Skip(left.substr(0, length));
}

bool ZonedTimeText(Reader& r) { return Clock(r, 2) && r.Skip(" ") && ZoneName(r); }
bool ZonedTimestampText(Reader& r) { return IsoDate(r) && r.Skip(" ") && ZonedTimeText(r); }

bool AtZone(Reader& r) {
  if (r.AtEnd()) return true;
  return r.Skip(" AT TIME ZONE ") && Quoted(r, ZoneName);
}

// decNumber's texts: digits with an optional point and exponent, the
// infinities and the NaNs with their payloads.
bool DecimalFloatText(Reader& r, size_t mostDigits) {
  r.Skip("-");
  if (r.Skip("Infinity")) return true;
  if (r.Skip("sNaN") || r.Skip("NaN")) return r.AtEnd() || r.Number(1, mostDigits - 1);
  std::string digits(r.DigitRun());
  if (r.Skip(".")) {
    const std::string_view decimals = r.DigitRun();
    if (decimals.empty()) return false;
    digits += decimals;
  }
  const size_t leading = digits.find_first_not_of('0');
  const size_t significant = leading == std::string::npos ? 1 : digits.size() - leading;
  if (digits.empty() || significant > mostDigits) return false;
  if (r.Skip("E")) return (r.Skip("+") || r.Skip("-")) && r.Number(1, 4);
  return true;
}

bool Decimal64(Reader& r) { return DecimalFloatText(r, 16); }
bool Decimal128(Reader& r) { return DecimalFloatText(r, 34); }

// Hexadecimal pairs in x'..', or a quoted text with its quotes doubled and
// no zero byte, which no quoted literal can carry.
bool Text(Reader& r) {
  if (r.Skip("x'")) {
    const std::string_view left = r.Left();
    const size_t digits = left.find_first_not_of("0123456789ABCDEF");
    return digits != std::string_view::npos && digits % 2 == 0 && r.Skip(left.substr(0, digits)) && r.Skip("'");
  }
  std::string inside;
  return r.Skip("'") && r.UntilQuote(inside) && inside.find('\0') == std::string::npos;
}

bool Boolean(Reader& r) { return r.Skip("TRUE") || r.Skip("FALSE"); }
bool Exact(Reader& r) { return r.Left().size() <= kLongestNumber && Decimal(r); }
bool Int128(Reader& r) { return r.Left().starts_with("'") ? Quoted(r, Exact) : Exact(r); }
bool Integer(Reader& r) { return r.Left().size() <= kLongestNumber && SignedDigits(r); }
bool Date(Reader& r) { return Quoted(r, DateText); }
bool Time(Reader& r) { return Quoted(r, TimeText); }
bool Timestamp(Reader& r) { return Quoted(r, TimestampText); }
bool DecimalFloat16(Reader& r) { return Quoted(r, Decimal64); }
bool DecimalFloat34(Reader& r) { return Quoted(r, Decimal128); }
bool ZonedTime(Reader& r) { return r.Skip("TIME ") && Quoted(r, ZonedTimeText) && AtZone(r); }
bool ZonedTimestamp(Reader& r) { return r.Skip("TIMESTAMP ") && Quoted(r, ZonedTimestampText) && AtZone(r); }

bool (*ShapeOf(uint16_t sqlType))(Reader&) {
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR: return Text;
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return Integer;
    case SQL_NUMERIC:
    case SQL_DECIMAL: return Int128;
    case SQL_INT128: return Int128;
    case SQL_FLOAT:
    case SQL_DOUBLE: return Approximate;
    case SQL_DATE: return Date;
    case SQL_TIME: return Time;
    case SQL_TIMESTAMP: return Timestamp;
    case SQL_BOOLEAN: return Boolean;
    case SQL_DECFLOAT16: return DecimalFloat16;
    case SQL_DECFLOAT34: return DecimalFloat34;
    case SQL_TIME_TZ: return ZonedTime;
    case SQL_TIMESTAMP_TZ: return ZonedTimestamp;
    default: return nullptr;
  }
}

}  // namespace

bool IsLiteralOf(uint16_t sqlType, std::string_view literal) {
  if (literal == "NULL") return true;
  const auto shape = ShapeOf(sqlType);
  return shape != nullptr && Whole(literal, shape);
}
