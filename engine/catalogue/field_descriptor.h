// One field of a table, system or user: where its value lies in a record and
// how it is to be read and written.
#pragma once

#include <cstdint>

// Field type codes of RDB$FIELD_TYPE.
namespace field_type {
constexpr uint16_t kSmallint = 7;
constexpr uint16_t kInteger = 8;
constexpr uint16_t kQuad = 9;
constexpr uint16_t kFloat = 10;
constexpr uint16_t kDate = 12;
constexpr uint16_t kTime = 13;
constexpr uint16_t kChar = 14;
constexpr uint16_t kInt64 = 16;
constexpr uint16_t kBoolean = 17;
// Firebird 3 stores BOOLEAN under its own code.
constexpr uint16_t kFirebirdBoolean = 23;
constexpr uint16_t kDouble = 27;
constexpr uint16_t kTimestamp = 35;
constexpr uint16_t kVarchar = 37;
constexpr uint16_t kBlob = 261;
}  // namespace field_type

// The engine's class of a field: decides how a value is taken out of a record
// and which SQL word names its type.
enum SqlType : uint16_t {
  SQL_CHAR = 1,
  SQL_SMALLINT = 2,
  SQL_INTEGER = 3,
  SQL_FLOAT = 4,
  SQL_DOUBLE = 5,
  SQL_NUMERIC = 6,
  SQL_DECIMAL = 7,
  SQL_DATE = 8,
  SQL_TIME = 9,
  SQL_TIMESTAMP = 10,
  SQL_VARCHAR = 11,
  SQL_BLOB = 12,
  SQL_BOOLEAN = 13,
  SQL_BIGINT = 14,
  SQL_UNKNOWN = 15,
};

constexpr int kMaxNameLength = 67;
constexpr int kDefaultSourceSize = 4096;

struct FieldDescriptor {
  char name[kMaxNameLength + 1];
  char source[kMaxNameLength + 1];
  uint16_t sqlType;
  uint16_t fieldType;
  int16_t subType;
  uint16_t length;
  int16_t precision;
  int16_t scale;
  uint16_t offset;
  uint16_t fieldId;
  uint16_t position;
  uint32_t computed;
  uint16_t characterLength;
  uint16_t notNull;
  char defaultSource[kDefaultSourceSize];
  uint8_t isArray;
};

// Zero-fills the descriptor and sets what a built-in definition gives.
FieldDescriptor& MakeField(FieldDescriptor& field, const char* name, uint16_t sqlType,
                           uint16_t fieldType, int16_t subType, uint16_t length);
