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

struct Value {
  enum class Kind : uint8_t { kText, kInteger, kFloat, kDouble, kDate, kTime, kTimestamp, kBlob, kBoolean };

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
};

// The value of item in record (the decoded bytes, exactly its decoded
// length). Nothing when the item lies outside the record, its length does
// not fit its type, a VARCHAR's length word passes its item, or no record
// stores values of its type.
std::optional<Value> DecodeValue(const ByteView& record, const FormatItem& item);
