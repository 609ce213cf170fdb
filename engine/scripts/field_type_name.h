// The SQL word of an RDB$FIELD_TYPE code.
#pragma once

#include <cstdint>

// NUMERIC and DECIMAL by their sub types, "UNKNOWN" for a code no type has.
const char* FieldTypeName(int16_t fieldType, int16_t subType);

// Firebird 4's BINARY and VARBINARY: CHAR and VARCHAR of the character set
// OCTETS that carry the sub type 1 (older versions store OCTETS text with 0).
// They are declared by those words, which take no character set.
bool IsBinaryString(int16_t fieldType, int16_t subType, int16_t characterSetId);
// "BINARY" or "VARBINARY" for such a type.
const char* BinaryStringName(int16_t fieldType);
