// Whether a literal in a row script is one the server reads as a value of
// the column's type, checked by the literal's grammar alone: a plain reader
// of the few shapes each type's literals take, written apart from the code
// that writes them. NULL is a literal of every type.
#pragma once

#include <cstdint>
#include <string_view>

// sqlType: the engine's SQL type (SQL_CHAR ... SQL_TIMESTAMP_TZ).
bool IsLiteralOf(uint16_t sqlType, std::string_view literal);
