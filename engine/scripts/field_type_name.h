// The SQL word of an RDB$FIELD_TYPE code.
#pragma once

#include <cstdint>

// The word; also copied to output when one is given (room for 32 bytes).
const char* FieldTypeName(int16_t fieldType, int16_t subType, char* output = nullptr);
