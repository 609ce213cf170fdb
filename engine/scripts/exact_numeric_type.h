// Fields that hold a NUMERIC or DECIMAL, or a BIGINT: the catalogue says so
// through the sub type and scale, not through the type code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// "NUMERIC(p, s)", "DECIMAL(p, s)", "BIGINT" or "INT128" for a 16, 32, 64 or
// 128-bit integer type that is one of those, and NUMERIC or DECIMAL for a
// DOUBLE PRECISION with a scale in scripts for dialect 1; nothing for a
// plain SMALLINT, INTEGER or DOUBLE PRECISION and for every other type.
std::optional<std::string> ExactNumericType(int16_t fieldType, int16_t subType, int16_t scale,
                                            int16_t precision);
