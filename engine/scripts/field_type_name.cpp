/*
 * Translates the catalogue's type codes into SQL type words, and tells which character fields are
 * declared as BINARY or VARBINARY instead.
 */
#include "scripts/field_type_name.h"

#include <cstring>

// The result points to a string literal, so nobody frees it. A non-null output also receives a
// copy and needs room for 25 bytes, the longest word being TIMESTAMP WITH TIME ZONE.
const char* FieldTypeName(int16_t fieldType, int16_t subType, char* output) {
  const char* word = "UNKNOWN";
  switch (fieldType) {
    case 7: word = "SMALLINT"; break;
    case 8: word = "INTEGER"; break;
    case 10: word = "FLOAT"; break;
    case 12: word = "DATE"; break;
    case 13: word = "TIME"; break;
    case 14: word = "CHAR"; break;
    // BIGINT is not told apart here; DomainType gets it from ExactNumericType, which replaces this
    // word.
    case 16: word = subType == 1 ? "NUMERIC" : "DECIMAL"; break;
    // InterBase writes its BOOLEAN as 17, Firebird 3 as 23.
    case 17:
    case 23: word = "BOOLEAN"; break;
    // Firebird 4's types.
    case 24: word = "DECFLOAT(16)"; break;
    case 25: word = "DECFLOAT(34)"; break;
    case 26: word = subType == 1 ? "NUMERIC" : subType == 2 ? "DECIMAL" : "INT128"; break;
    case 27: word = "DOUBLE PRECISION"; break;
    case 28: word = "TIME WITH TIME ZONE"; break;
    case 29: word = "TIMESTAMP WITH TIME ZONE"; break;
    case 35: word = "TIMESTAMP"; break;
    case 37: word = "VARCHAR"; break;
    case 40: word = "CSTRING"; break;
    case 261: word = "BLOB"; break;
    default: break;
  }
  if (output != nullptr) std::strcpy(output, word);
  return word;
}

namespace {
constexpr int16_t kCharacterSetOctets = 1;
constexpr int16_t kBinarySubType = 1;
}  // namespace

// Both marks are needed: a CHAR in OCTETS without the sub type stays a CHAR with its character
// set.
bool IsBinaryString(int16_t fieldType, int16_t subType, int16_t characterSetId) {
  return (fieldType == 14 || fieldType == 37) && subType == kBinarySubType && characterSetId == kCharacterSetOctets;
}

// Meaningful only after IsBinaryString has agreed, as any type but 14 gives VARBINARY.
const char* BinaryStringName(int16_t fieldType) { return fieldType == 14 ? "BINARY" : "VARBINARY"; }
