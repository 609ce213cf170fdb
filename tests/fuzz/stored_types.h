// The stored types the literal target picks by one leading byte, each with
// the column type its values belong to. The seed cutter writes the byte of
// each value it cuts from a real row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/field_type.h"

namespace fuzz {

struct StoredType {
  uint8_t item;
  uint16_t sqlType;
};

inline constexpr std::array<StoredType, 17> kStoredTypes = {{
    {item_type::kText, SQL_CHAR},
    {item_type::kVarying, SQL_VARCHAR},
    {item_type::kShort, SQL_SMALLINT},
    {item_type::kLong, SQL_INTEGER},
    {item_type::kInt64, SQL_BIGINT},
    {item_type::kReal, SQL_FLOAT},
    {item_type::kDouble, SQL_DOUBLE},
    {item_type::kSqlDate, SQL_DATE},
    {item_type::kSqlTime, SQL_TIME},
    {item_type::kTimestamp, SQL_TIMESTAMP},
    {item_type::kBoolean, SQL_BOOLEAN},
    {item_type::kInt128, SQL_INT128},
    {item_type::kDecimal64, SQL_DECFLOAT16},
    {item_type::kDecimal128, SQL_DECFLOAT34},
    {item_type::kSqlTimeWithZone, SQL_TIME_TZ},
    {item_type::kTimestampWithZone, SQL_TIMESTAMP_TZ},
    {item_type::kBlob, SQL_BLOB},
}};

// The byte of a stored type; none (the size of the table) for a type no
// literal is written of.
inline size_t StoredTypeIndex(uint8_t item) {
  for (size_t i = 0; i < kStoredTypes.size(); ++i)
    if (kStoredTypes[i].item == item) return i;
  return kStoredTypes.size();
}

}  // namespace fuzz
