#include "scripts/value_literal.h"

#include <string_view>

#include "records/field_type.h"
#include "records/suspect_value.h"
#include "scripts/sql_text.h"
#include "scripts/time_zone_name.h"
#include "scripts/value_text.h"

namespace {

void AppendText(std::string_view text, bool hex, std::string& out) {
  if (hex || NeedsHexLiteral(text)) {
    AppendHexLiteral(out, text);
  } else {
    AppendStringLiteral(out, text);
  }
}

// The literal of a value whose kind needs no column to be written; empty for
// a text or a blob.
std::string PlainLiteral(const Value& value) {
  switch (value.kind) {
    case Value::Kind::kFloat: return FloatLiteral(value.single);
    case Value::Kind::kDouble: return DoubleLiteral(value.real);
    case Value::Kind::kDate: return DateLiteral(value.day);
    case Value::Kind::kTime: return TimeLiteral(value.ticks);
    case Value::Kind::kTimestamp: return TimestampLiteral(value.day, value.ticks);
    case Value::Kind::kBoolean: return BooleanLiteral(value.boolean);
    case Value::Kind::kDecimal64: return Decimal64Literal(value.wide.low);
    case Value::Kind::kDecimal128: return Decimal128Literal(value.wide);
    case Value::Kind::kTimeWithZone: return TimeWithZoneLiteral(value.ticks, value.zone);
    case Value::Kind::kTimestampWithZone: return TimestampWithZoneLiteral(value.day, value.ticks, value.zone);
    default: return {};
  }
}

// The kind of value a column of the type holds; an integer for the exact
// numerics, which are stored as integers of several widths.
Value::Kind KindOf(uint16_t sqlType) {
  const StoredType* type = StoredTypeOfSql(sqlType);
  return type != nullptr ? type->valueKind : Value::Kind::kInteger;
}

// An exact numeric of an integer or INT128 value x 10^scale; a scale no
// column has is damage, and a literal of it would not load.
std::string ScaledLiteral(const Value& value, int16_t scale) {
  if (scale > 0 || scale < -kMostDecimals) return "NULL";
  if (value.kind == Value::Kind::kInt128) return Int128Literal(value.wide, scale);
  return FormatScaled(value.integer, scale);
}

// NUMERIC and DECIMAL are stored in 16 to 128 bits.
bool FitsColumn(const Value& value, uint16_t sqlType) {
  if (sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL) {
    return value.kind == Value::Kind::kInteger || value.kind == Value::Kind::kInt128;
  }
  return value.kind == KindOf(sqlType);
}

}  // namespace

bool AppendColumnLiteral(const Value& value, const FieldDescriptor& column, bool octets, std::string& out) {
  if (!FitsColumn(value, column.sqlType)) return false;
  switch (column.sqlType) {
    case SQL_CHAR: {
      if (octets || NeedsHexLiteral(value.text)) {
        AppendHexLiteral(out, value.text);
        return true;
      }
      // CHAR pads with spaces anyway.
      std::string_view text = value.text;
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      AppendStringLiteral(out, text);
      return true;
    }
    case SQL_VARCHAR: AppendText(value.text, octets, out); return true;
    // A scale without a sub type (InterBase before 6) is a NUMERIC all the same.
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
      out += column.scale == 0 ? FormatBigInt(value.integer) : ScaledLiteral(value, column.scale);
      return true;
    case SQL_NUMERIC:
    case SQL_DECIMAL: out += ScaledLiteral(value, column.scale); return true;
    case SQL_INT128:
      out += column.scale == 0 ? Int128Literal(value.wide, 0) : ScaledLiteral(value, column.scale);
      return true;
    case SQL_BLOB: return false;
    default: {
      const std::string literal = PlainLiteral(value);
      if (literal.empty()) return false;
      out += literal;
      return true;
    }
  }
}

std::optional<uint16_t> UnnamedTimeZone(const Value& value) {
  const bool zoned = value.kind == Value::Kind::kTimeWithZone || value.kind == Value::Kind::kTimestampWithZone;
  if (!zoned || TimeZoneName(value.zone)) return std::nullopt;
  return value.zone;
}

bool AppendStoredLiteral(const Value& value, int8_t scale, bool hexText, std::string& out) {
  switch (value.kind) {
    case Value::Kind::kText: AppendText(value.text, hexText, out); return true;
    case Value::Kind::kInteger: out += scale == 0 ? FormatBigInt(value.integer) : ScaledLiteral(value, scale); return true;
    case Value::Kind::kInt128: out += ScaledLiteral(value, scale); return true;
    case Value::Kind::kBlob: return false;
    default: out += PlainLiteral(value); return true;
  }
}
