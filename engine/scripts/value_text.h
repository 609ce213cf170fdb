// The SQL text of every value the row scripts write. Each value must read
// back as exactly the value that was stored: a salvage that changes a value
// is a corruption.
#pragma once

#include <cstdint>
#include <string>

std::string FormatLength(int32_t n);
std::string QuoteText(const std::string& text);
std::string FormatSmallInt(int16_t value);
std::string FormatInteger(int32_t value);
std::string FormatBigInt(int64_t value);
// Fixed-point digits of value (17 significant digits, at most `decimals`
// decimals), without trailing zeros.
std::string FormatDouble(double value, int decimals);
// An exact decimal of value × 10^scale, scale zero or negative.
std::string FormatScaled(int64_t value, int16_t scale);
// "h:m:s" of a time of day in ten-thousandths of a second, with the fraction
// ".ffff" when there is one.
std::string FormatTime(uint32_t ticks);
std::string InsertText(const std::string& text, const std::string& inserted, size_t position);

// A calendar date from a day number (days since 17 November 1858), in the
// proleptic Gregorian calendar that the server itself counts in.
class CalendarDate {
 public:
  explicit CalendarDate(int32_t dayNumber);
  // "%d", "%m" and "%y" (either case) stand for day, month and year; any other
  // letter after "%" throws std::invalid_argument. A year below 1000 is written
  // with four digits, since the server reads a short year as a recent one.
  std::string Format(const std::string& pattern) const;
  int32_t Year() const { return year_; }
  int32_t Month() const { return month_; }
  int32_t Day() const { return day_; }

 private:
  int32_t year_ = 0, month_ = 0, day_ = 0;
};

// Literals that the server reads back to the same bits.
std::string DoubleLiteral(double value);
std::string FloatLiteral(float value);
std::string BooleanLiteral(uint8_t value);
std::string DateLiteral(int32_t dayNumber);
std::string TimeLiteral(uint32_t ticks);
std::string TimestampLiteral(int32_t dayNumber, uint32_t ticks);
