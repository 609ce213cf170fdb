// The SQL text of every value the row scripts write. Each value must read
// back as exactly the value that was stored: a salvage that changes a value
// is a corruption.
#pragma once

#include <cstdint>
#include <string>

#include "records/value.h"

std::string FormatSmallInt(int16_t value);
std::string FormatInteger(int32_t value);
std::string FormatBigInt(int64_t value);
// An exact decimal of value × 10^scale: with -scale decimals for a scale of
// zero or less, with scale zeros appended for a positive one.
void AppendScaled(std::string& out, int64_t value, int16_t scale);
std::string FormatScaled(int64_t value, int16_t scale);
// The exact decimal of a 128-bit two's complement integer × 10^scale: with
// a point and -scale decimals for a negative scale, with scale zeros
// appended for a positive one.
std::string FormatInt128(const WideBits& value, int16_t scale);
// "h:m:s" of a time of day in ten-thousandths of a second, with the fraction
// ".ffff" when there is one.
void AppendTime(std::string& out, uint32_t ticks);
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

// Literals that the server reads back to the same values; the row scripts
// append them to the row's text. NULL for a date outside the years 1 to 9999
// or a time past the day's end, which no literal can hold. The literals of
// floats and doubles are in scripts/float_literal.h.
std::string BooleanLiteral(uint8_t value);
void AppendDateLiteral(std::string& out, int32_t dayNumber);
void AppendTimeLiteral(std::string& out, uint32_t ticks);
void AppendTimestampLiteral(std::string& out, int32_t dayNumber, uint32_t ticks);
std::string DateLiteral(int32_t dayNumber);
std::string TimeLiteral(uint32_t ticks);
std::string TimestampLiteral(int32_t dayNumber, uint32_t ticks);
// An INT128, NUMERIC or DECIMAL of 128-bit storage.
std::string Int128Literal(const WideBits& value, int16_t scale);
// A DECFLOAT, as a quoted decimal text: a bare number would be read as a
// DOUBLE PRECISION and lose digits.
std::string Decimal64Literal(uint64_t bits);
std::string Decimal128Literal(const WideBits& bits);
// TIME and TIMESTAMP WITH TIME ZONE of the stored UTC time (and date) and
// zone id: the wall time of an offset zone with its offset, a region zone's
// UTC instant moved into the zone. An id that names no zone keeps the
// instant in UTC. NULL for an instant no literal can hold (a time past the
// day's end, a date outside the years 1 to 9999).
std::string TimeWithZoneLiteral(uint32_t ticks, uint16_t zone);
std::string TimestampWithZoneLiteral(int32_t dayNumber, uint32_t ticks, uint16_t zone);
