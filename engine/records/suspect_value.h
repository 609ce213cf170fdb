// Values no server could have written: damaged bytes that still decode. A
// salvage that passes them on as sound would hand the user invented data, so
// each one is named; what becomes of it is the caller's choice, made where
// the column's constraints are known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pages/byte_view.h"
#include "records/record_format.h"
#include "records/value.h"

// The server's dates run from 1 January 0001 to 31 December 9999 (day
// numbers count from 17 November 1858); its times of day end before this.
constexpr int32_t kFirstServerDay = -678575;
constexpr int32_t kLastServerDay = 2973483;
constexpr uint32_t kTicksPerDay = 864000000;
// No column has a positive scale or more decimals than the widest NUMERIC
// has digits.
constexpr int kMostDecimals = 38;

// What the column allows beyond the item's own type, from the catalogue.
struct ValueLimits {
  bool utf8 = false;        // its texts must be well-formed UTF-8
  uint16_t characters = 0;  // the most characters of a UTF-8 text; 0: not known
};

// Why the value of item in record cannot be one the server stored; nothing
// when it can. decoded: DecodeValue of the item, which every caller needs
// anyway and which runs once per value. The record is one that fills its
// format (CTable passes over the others).
std::optional<std::string> SuspectValue(const ByteView& record, const FormatItem& item,
                                        const std::optional<Value>& decoded, const ValueLimits& limits);

// What the table's values and records showed of damage, for the results.
struct SuspectCounts {
  uint64_t madeNull = 0;  // written as NULL instead
  uint64_t kept = 0;      // written as decoded: a NOT NULL or key column, or the user's setting
  // Records whose decoded length disagrees with their format, passed over.
  uint64_t records = 0;

  uint64_t Values() const { return madeNull + kept; }
  bool Any() const { return Values() + records != 0; }
};
