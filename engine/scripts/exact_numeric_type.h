// Integer fields that hold a NUMERIC or DECIMAL, or a BIGINT: the catalogue
// says so through the sub type and scale, not through the type code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// "NUMERIC(p, s)", "DECIMAL(p, s)", "BIGINT" or "INT128" for a 16, 32, 64 or
// 128-bit integer type that is one of those; nothing for a plain SMALLINT or
// INTEGER and for every other type.
std::optional<std::string> ExactNumericType(int16_t fieldType, int16_t subType, int16_t scale,
                                            int16_t precision);
