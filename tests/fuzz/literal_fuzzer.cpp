// The literals the row scripts write for the values of every stored type,
// Firebird 4's included: each must be a literal of its column's type that
// the server reads. Input: the stored type (a byte), the scale (signed
// byte), whether the column is NUMERIC rather than its plain type and
// whether texts go in hexadecimal (a byte of bits), then the stored bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "invariant.h"
#include "literal_syntax.h"
#include "records/field_descriptor.h"
#include "records/field_type.h"
#include "records/value.h"
#include "scripts/value_literal.h"
#include "stored_types.h"

namespace {

// The column type whose literals a value of that kind, written as an older
// format stored it, takes.
uint16_t SqlTypeOfKind(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::kText: return SQL_VARCHAR;
    case Value::Kind::kInteger:
    case Value::Kind::kInt128: return SQL_NUMERIC;
    case Value::Kind::kFloat: return SQL_FLOAT;
    case Value::Kind::kDouble: return SQL_DOUBLE;
    case Value::Kind::kDate: return SQL_DATE;
    case Value::Kind::kTime: return SQL_TIME;
    case Value::Kind::kTimestamp: return SQL_TIMESTAMP;
    case Value::Kind::kBoolean: return SQL_BOOLEAN;
    case Value::Kind::kDecimal64: return SQL_DECFLOAT16;
    case Value::Kind::kDecimal128: return SQL_DECFLOAT34;
    case Value::Kind::kTimeWithZone: return SQL_TIME_TZ;
    case Value::Kind::kTimestampWithZone: return SQL_TIMESTAMP_TZ;
    case Value::Kind::kBlob: return SQL_BLOB;
  }
  return SQL_NONE;
}

bool IsExactNumeric(uint8_t item) {
  return item == item_type::kShort || item == item_type::kLong || item == item_type::kInt64 || item == item_type::kInt128;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const fuzz::StoredType& type = fuzz::kStoredTypes[input.U8() % fuzz::kStoredTypes.size()];
  const auto scale = static_cast<int8_t>(input.U8());
  const uint8_t bits = input.U8();
  const ByteView stored = input.Rest();

  FormatItem item;
  item.dataType = type.item;
  item.scale = scale;
  item.length = static_cast<uint16_t>(type.item == item_type::kText || type.item == item_type::kVarying
                                          ? std::min<size_t>(stored.Size(), UINT16_MAX)
                                          : ItemLength(type.item, 0));
  const auto value = DecodeValue(stored, item);
  if (!value) return 0;

  FieldDescriptor column;
  column.sqlType = (bits & 1) != 0 && IsExactNumeric(type.item) ? SQL_NUMERIC : type.sqlType;
  column.scale = scale;
  const bool hex = (bits & 2) != 0;
  std::string literal;
  // An integer column with a scale is a NUMERIC, whatever its sub type says.
  const uint16_t literalType = IsExactNumeric(type.item) && scale != 0 ? uint16_t{SQL_NUMERIC} : column.sqlType;
  if (AppendColumnLiteral(*value, column, hex, literal)) Invariant(IsLiteralOf(literalType, literal));
  literal.clear();
  if (AppendStoredLiteral(*value, scale, hex, literal)) Invariant(IsLiteralOf(SqlTypeOfKind(value->kind), literal));
  return 0;
}
