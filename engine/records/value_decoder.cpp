/*
 * Turns one field's bytes into a Value by the data type its format item states. DecodeValue first
 * checks that the item lies inside the record, then narrows the view to the item, and each case
 * checks the width before it reads. Damage therefore comes back as nothing, not as a value made
 * from bytes of a neighbouring field. DecodeVaryingRoom is the second way in, for a VARCHAR whose
 * length word cannot be believed. Texts are views, so the record's bytes must outlive the Value.
 */
#include "records/field_type.h"
#include "records/value.h"

namespace {

// Leaves kind at its default, kInteger. A stored 12345 with scale -2 stands for 123.45; the
// scaling is left to the caller.
Value Integer(int64_t integer, int8_t scale) {
  Value value;
  value.integer = integer;
  value.scale = scale;
  return value;
}

}  // namespace

std::optional<Value> DecodeValue(const ByteView& record, const FormatItem& item) {
  using namespace item_type;
  // Must come before Sub and the reads below, which take their offsets from the item's start and
  // rely on this check.
  if (!record.Contains(item.offset, item.length)) return std::nullopt;
  const ByteView bytes = record.Sub(item.offset, item.length);
  // Every type but the texts takes its own width, whatever the item says.
  const auto fixed = [&bytes](size_t width) { return bytes.Size() == width; };
  Value value;
  switch (item.dataType) {
    case kText:
      value.kind = Value::Kind::kText;
      value.text = bytes.Text(0, bytes.Size());
      return value;
    case kVarying: {
      if (bytes.Size() < 2) return std::nullopt;
      const uint16_t length = bytes.U16(0);
      // The length word counts the text alone, without its own two bytes. In an item of 12 bytes a
      // length of 10 just fits, while 11 needs 13 and is refused. The sum is unsigned and wider
      // than 16 bits, so 65535 does not wrap to a small number.
      if (length + 2u > bytes.Size()) return std::nullopt;
      value.kind = Value::Kind::kText;
      value.text = bytes.Text(2, length);
      return value;
    }
    case kShort:
      if (!fixed(StoredLength(kShort))) return std::nullopt;
      return Integer(bytes.I16(0), item.scale);
    case kLong:
      if (!fixed(StoredLength(kLong))) return std::nullopt;
      return Integer(bytes.I32(0), item.scale);
    case kInt64:
      if (!fixed(StoredLength(kInt64))) return std::nullopt;
      return Integer(bytes.I64(0), item.scale);
    case kReal:
      if (!fixed(StoredLength(kReal))) return std::nullopt;
      value.kind = Value::Kind::kFloat;
      value.single = bytes.F32(0);
      return value;
    case kDouble:
      if (!fixed(StoredLength(kDouble))) return std::nullopt;
      value.kind = Value::Kind::kDouble;
      value.real = bytes.F64(0);
      return value;
    case kSqlDate:
      if (!fixed(StoredLength(kSqlDate))) return std::nullopt;
      value.kind = Value::Kind::kDate;
      value.day = bytes.I32(0);
      return value;
    case kSqlTime:
      if (!fixed(StoredLength(kSqlTime))) return std::nullopt;
      value.kind = Value::Kind::kTime;
      value.ticks = bytes.U32(0);
      return value;
    case kTimestamp:
      if (!fixed(StoredLength(kTimestamp))) return std::nullopt;
      value.kind = Value::Kind::kTimestamp;
      value.day = bytes.I32(0);
      value.ticks = bytes.U32(4);
      return value;
    // An array is stored as a blob id too, so both types share one width and one kind; a caller
    // that must tell them apart has to look at the item's type.
    case kBlob:
    case kArray:
      if (!fixed(StoredLength(kArray))) return std::nullopt;
      value.kind = Value::Kind::kBlob;
      value.blob = {bytes.U32(0), bytes.U32(4)};
      return value;
    case kBoolean:
      if (!fixed(StoredLength(kBoolean))) return std::nullopt;
      value.kind = Value::Kind::kBoolean;
      value.boolean = bytes.U8(0);
      return value;
    // Too wide for Integer(), so the scale is set here; the low half is stored first.
    case kInt128:
      if (!fixed(StoredLength(kInt128))) return std::nullopt;
      value.kind = Value::Kind::kInt128;
      value.wide = {bytes.U64(0), bytes.U64(8)};
      value.scale = item.scale;
      return value;
    // The server keeps a decimal float as one little-endian integer of its
    // width, as the decNumber library holds it in memory on x86.
    case kDecimal64:
      if (!fixed(StoredLength(kDecimal64))) return std::nullopt;
      value.kind = Value::Kind::kDecimal64;
      // The high half stays zero.
      value.wide.low = bytes.U64(0);
      return value;
    case kDecimal128:
      if (!fixed(StoredLength(kDecimal128))) return std::nullopt;
      value.kind = Value::Kind::kDecimal128;
      value.wide = {bytes.U64(0), bytes.U64(8)};
      return value;
    case kSqlTimeWithZone:
      if (!fixed(StoredLength(kSqlTimeWithZone))) return std::nullopt;
      value.kind = Value::Kind::kTimeWithZone;
      value.ticks = bytes.U32(0);
      value.zone = bytes.U16(4);
      return value;
    case kTimestampWithZone:
      if (!fixed(StoredLength(kTimestampWithZone))) return std::nullopt;
      value.kind = Value::Kind::kTimestampWithZone;
      value.day = bytes.I32(0);
      value.ticks = bytes.U32(4);
      value.zone = bytes.U16(8);
      return value;
    default:
      return std::nullopt;
  }
}

std::optional<Value> DecodeVaryingRoom(const ByteView& record, const FormatItem& item) {
  // The check for two bytes also keeps the subtraction below from wrapping to a huge length.
  if (item.dataType != item_type::kVarying || item.length < 2 || !record.Contains(item.offset, item.length)) {
    return std::nullopt;
  }
  Value value;
  value.kind = Value::Kind::kText;
  // An item of 12 bytes gives 10 bytes of text, which may include bytes past the text's real end.
  // The offset counts from the record's start here, not the item's.
  value.text = record.Text(item.offset + 2, item.length - 2u);
  return value;
}
