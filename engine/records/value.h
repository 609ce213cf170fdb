// A value taken out of a decoded record, as the record stores it. Every
// field of every record, system or user, is decoded through DecodeValue.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pages/byte_view.h"
#include "records/record_format.h"

struct BlobId {
  uint32_t relationId = 0;
  uint32_t recordNumber = 0;  // 0 with nothing stored: an empty blob
};

// 128 stored bits as two little-endian halves.
struct WideBits {
  uint64_t low = 0;
  uint64_t high = 0;
};

struct Value {
  enum class Kind : uint8_t {
    kText,
    kInteger,
    kFloat,
    kDouble,
    kDate,
    kTime,
    kTimestamp,
    kBlob,
    kBoolean,
    kInt128,
    kDecimal64,
    kDecimal128,
    kTimeWithZone,
    kTimestampWithZone,
  };

  Kind kind = Kind::kInteger;
  std::string_view text;  // kText: the stored bytes, a CHAR's padding included
  int64_t integer = 0;    // kInteger: the value is integer x 10^scale
  int8_t scale = 0;
  float single = 0;       // kFloat
  double real = 0;        // kDouble
  int32_t day = 0;        // kDate, kTimestamp: days since 17 November 1858
  uint32_t ticks = 0;     // kTime, kTimestamp: ten-thousandths of a second
  BlobId blob;            // kBlob, also for arrays
  uint8_t boolean = 0;    // kBoolean: the stored byte
  // kInt128: two's complement, the value is wide x 10^scale. kDecimal64 (in
  // low alone), kDecimal128: the IEEE 754 decimal's bits, coefficient in
  // densely packed decimal.
  WideBits wide;
  // kTimeWithZone, kTimestampWithZone: day (of a timestamp) and ticks hold
  // the UTC instant, zone the server's zone id.
  uint16_t zone = 0;
};

// The value of item in record (the decoded bytes, exactly its decoded
// length). Nothing when the item lies outside the record, its length does
// not fit its type, a VARCHAR's length word passes its item, or no record
// stores values of its type.
std::optional<Value> DecodeValue(const ByteView& record, const FormatItem& item);

// The text of a VARCHAR item as far as the item has room, whatever its
// length word says: what is kept of a text whose length word is damaged.
// Nothing for an item of another type or outside the record.
std::optional<Value> DecodeVaryingRoom(const ByteView& record, const FormatItem& item);
