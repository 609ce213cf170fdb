#include "scripts/value_literal.h"

#include <string_view>

#include "records/field_type.h"
#include "records/suspect_value.h"
#include "scripts/append_number.h"
#include "scripts/float_literal.h"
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

// Appends the literal of a value whose kind needs no column to be written;
// false (nothing appended) for a text, a number or a blob.
bool AppendPlainLiteral(const Value& value, std::string& out) {
  switch (value.kind) {
    case Value::Kind::kFloat: AppendFloatLiteral(out, value.single); return true;
    case Value::Kind::kDouble: AppendDoubleLiteral(out, value.real); return true;
    case Value::Kind::kDate: AppendDateLiteral(out, value.day); return true;
    case Value::Kind::kTime: AppendTimeLiteral(out, value.ticks); return true;
    case Value::Kind::kTimestamp: AppendTimestampLiteral(out, value.day, value.ticks); return true;
    case Value::Kind::kBoolean: out += BooleanLiteral(value.boolean); return true;
    case Value::Kind::kDecimal64: out += Decimal64Literal(value.wide.low); return true;
    case Value::Kind::kDecimal128: out += Decimal128Literal(value.wide); return true;
    case Value::Kind::kTimeWithZone: out += TimeWithZoneLiteral(value.ticks, value.zone); return true;
    case Value::Kind::kTimestampWithZone:
      out += TimestampWithZoneLiteral(value.day, value.ticks, value.zone);
      return true;
    default: return false;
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
void AppendScaledLiteral(const Value& value, int16_t scale, std::string& out) {
  if (scale > 0 || scale < -kMostDecimals) {
    out += "NULL";
  } else if (value.kind == Value::Kind::kInt128) {
    out += Int128Literal(value.wide, scale);
  } else {
    AppendScaled(out, value.integer, scale);
  }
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
      if (column.scale == 0) {
        AppendNumber(out, value.integer);
      } else {
        AppendScaledLiteral(value, column.scale, out);
      }
      return true;
    case SQL_NUMERIC:
    case SQL_DECIMAL: AppendScaledLiteral(value, column.scale, out); return true;
    case SQL_INT128:
      if (column.scale == 0) {
        out += Int128Literal(value.wide, 0);
      } else {
        AppendScaledLiteral(value, column.scale, out);
      }
      return true;
    case SQL_BLOB: return false;
    default: return AppendPlainLiteral(value, out);
  }
}

std::optional<uint16_t> UnnamedTimeZone(const Value& value) {
  const bool zoned = value.kind == Value::Kind::kTimeWithZone || value.kind == Value::Kind::kTimestampWithZone;
  // An empty result covers both a value without a zone and a zone whose name is known.
  if (!zoned || TimeZoneName(value.zone)) return std::nullopt;
  return value.zone;
}

bool AppendStoredLiteral(const Value& value, int8_t scale, bool hexText, std::string& out) {
  switch (value.kind) {
    case Value::Kind::kText: AppendText(value.text, hexText, out); return true;
    case Value::Kind::kInteger:
      if (scale == 0) {
        AppendNumber(out, value.integer);
      } else {
        AppendScaledLiteral(value, scale, out);
      }
      return true;
    case Value::Kind::kInt128: AppendScaledLiteral(value, scale, out); return true;
    case Value::Kind::kBlob: return false;
    default: return AppendPlainLiteral(value, out);
  }
}
